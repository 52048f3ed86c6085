zelk_map! {
    /// doc
    r#"raw "str""# => 'a, // line
    b'\x7f' => /* block /* nested */ */ 1e10f32,
    c"cstr" => r#type,
    '\u{1F600}' => 0b1_0i8,
}
