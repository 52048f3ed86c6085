0
    "one" => 1,
    "two" => 2,
    "one" => 3,
