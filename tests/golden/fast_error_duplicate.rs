zelk::fast::zelk_map! {
    "x" => 1,
    "x" => 2,
}
