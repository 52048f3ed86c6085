0
    "alpha" => 1,
    "beta" => Some("two"),
    "" => { 3 },
    "caf\u{e9}" => usize::MAX,
    r#"raw "quoted""# => f(4, 5),
    "tab\there\n" => -6,
    "héllo" => [7; 2],
