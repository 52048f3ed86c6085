// The keys of the tables that build.rs generates with zelk_build, shared
// with the test that looks them up (tests/generated.rs): one list per key
// type, with the edge values of each.

pub fn strings() -> Vec<&'static str> {
    vec![
        "plain",
        "",
        "tab\there",
        "quote \" and \\",
        "naïve 😀",
        "\u{202e}bidi",
        "\0\x7f",
        "/* no */ // comment",
    ]
}

pub fn owned_strings() -> Vec<String> {
    (0..500).map(|i| format!("key {i}")).collect()
}

pub fn byte_strings() -> Vec<&'static [u8]> {
    vec![b"", b"%PDF", b"\x7fELF", b"\"\\\0\xff", b"\xc3\xa9"]
}

pub fn byte_vecs() -> Vec<Vec<u8>> {
    (0..=255u8).map(|b| vec![b, b]).collect()
}

pub fn arrays() -> Vec<[u8; 3]> {
    vec![[0, 0, 0], *b"abc", [255, 0, 1], *b"\"\\'"]
}

pub fn chars() -> Vec<char> {
    vec![
        'a',
        '\'',
        '"',
        '\\',
        '\n',
        '\0',
        'é',
        '\u{10ffff}',
        '\u{202e}',
        '😀',
    ]
}

pub fn bools() -> Vec<bool> {
    vec![true, false]
}

macro_rules! integer_keys {
    ($($name:ident: $t:ty),*) => {$(
        pub fn $name() -> Vec<$t> {
            let mut keys: Vec<$t> = Vec::new();
            // The unsigned types' MIN is 0: each value once.
            for k in [<$t>::MIN, <$t>::MAX, 0, 1, <$t>::MAX / 2, <$t>::MIN / 2 + 3] {
                if !keys.contains(&k) {
                    keys.push(k);
                }
            }
            keys
        }
    )*};
}

integer_keys!(
    i8s: i8, i16s: i16, i32s: i32, i64s: i64, i128s: i128, isizes: isize,
    u8s: u8, u16s: u16, u32s: u32, u64s: u64, u128s: u128, usizes: usize
);
