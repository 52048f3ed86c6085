zelk_map! {
    "a" => 1,
    b"a" => 2,
}
