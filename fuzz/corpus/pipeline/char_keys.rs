0
    'a' => "a",
    '\n' => "newline",
    '\'' => "quote",
    '\u{10FFFF}' => "last",
    'é' => "e acute",
    '\x7f' => "delete",
