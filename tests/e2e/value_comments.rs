// Value sources with comments, each beside what it evaluates to. build.rs
// writes tables of them with zelk_build (generated_tables.rs) and
// tests/value_comments.rs compiles them under `deny(warnings)` and looks up
// every entry; tests/build_tables.rs checks that the doc comments are
// refused.

/// Integer values with line and block comments before, after and inside
/// them, and the forms that only look like doc comments.
pub const NUMBERS: &[(&str, i64)] = &[
    ("5 // five", 5),
    ("13 //", 13),
    ("16\n// trailing", 16),
    ("// before\n7", 7),
    ("1 + // inside\n2", 3),
    ("/* ) */ 5 // )", 5),
    ("/* before */ 8", 8),
    ("9 /* after */", 9),
    ("1 /* inside */ + 3", 4),
    ("/* nested /* ) */ */ 10 // ,", 10),
    ("11 //// four slashes: a plain comment", 11),
    ("/**/ 12 /***/", 12),
    ("/*** a plain comment */ 14 /*** another */", 14),
    ("15 // a carriage return\r", 15),
    ("17 // a line of its own\r\n", 17),
    ("{ 18 // in a block\n}", 18),
    ("[1, 19 // in a list\n][1]", 19),
    ("-20 // a negation", -20),
    ("21 // two\n// lines", 21),
];

/// String values whose `//`, `/*` and `///` stand inside the literal, some
/// with a comment after it.
pub const TEXTS: &[(&str, &str)] = &[
    ("\"a // not a comment\"", "a // not a comment"),
    ("\"/// nor a doc comment\"", "/// nor a doc comment"),
    (
        "\"http://example.com/\" // a comment after",
        "http://example.com/",
    ),
    ("r\"//\"", "//"),
    ("r#\"/* \"x\" \"# // c", "/* \"x\" "),
    ("\"/*\" /* */", "/*"),
    (
        "\"line\n// not a comment either\"",
        "line\n// not a comment either",
    ),
];

/// Values as `format!("{v} // {comment}")` writes them.
pub fn formatted() -> Vec<(String, i64)> {
    (0..40i64)
        .map(|v| (format!("{v} // entry {v}"), v))
        .collect()
}

/// Values with a doc comment, which rustc reads as an attribute: refused.
pub const DOC_COMMENTS: &[&str] = &[
    "/// doc\n12",
    "12 /// doc",
    "//! inner\n12",
    "12 //! inner",
    "/** doc */ 12",
    "12 /** doc */",
    "/*! inner */ 12",
    "12 /*! inner */",
    "1 + /// doc\n2",
    "1 /** doc */ + 2",
    "Some(/// doc\n1)",
    // rustc takes this one without a warning; the builder refuses every doc
    // comment alike.
    "{ /// A documented item.\n const fn one() -> i64 { 1 } one() }",
];
