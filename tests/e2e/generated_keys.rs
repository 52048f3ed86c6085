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

/// The sets of every key kind, a line each: the test's name, the key type,
/// its key list above and keys that are not in it. `build.rs` writes each
/// as source (`generated_tables.rs`) and as a blob (`generated_blobs.rs`),
/// and `tests/generated.rs` and `tests/blob.rs` read them back: a new key
/// kind is a key list above and a line here.
#[allow(unused_macros)] // tests/lints.rs includes this file without using it
macro_rules! with_kind_sets {
    ($then:ident) => {
        $then! {
            string_sets: &str = strings, absent ["plai", "naive 😀"];
            byte_string_sets: &[u8] = byte_strings, absent [&b"%PDF-"[..], b"\\x7fELF"];
            array_sets: [u8; 3] = arrays, absent [[0, 0, 1]];
            char_sets: char = chars, absent ['b', 'E'];
            bool_sets: bool = bools, absent [];
            i8_sets: i8 = i8s, absent [-1, 2];
            i16_sets: i16 = i16s, absent [-1];
            i32_sets: i32 = i32s, absent [-1];
            i64_sets: i64 = i64s, absent [-1];
            i128_sets: i128 = i128s, absent [-1];
            isize_sets: isize = isizes, absent [-1];
            u8_sets: u8 = u8s, absent [2];
            u16_sets: u16 = u16s, absent [2];
            u32_sets: u32 = u32s, absent [2];
            u64_sets: u64 = u64s, absent [2];
            u128_sets: u128 = u128s, absent [2];
            usize_sets: usize = usizes, absent [2];
        }
    };
}
#[allow(unused_imports)] // tests/lints.rs includes this file without using it
pub(crate) use with_kind_sets;

/// Strings that a table's source must escape to pass the user's lints: NUL
/// before a digit, combining marks and what else NFC changes, bidi and
/// other control characters; many of them, so that the table is large.
pub fn hostile_strings() -> Vec<String> {
    let fixed = [
        "\x001",
        "\0\x007",
        "b\u{0}9",
        "e\u{301}",
        "a\u{300}\u{316}",
        "\u{212b}ngstr\u{f6}m",
        "\u{1100}\u{1161}",
        "\u{ac00}\u{11a8}",
        "\u{202e}x\u{2066}y\u{2069}",
        "\u{7}\u{1b}[0m",
        "\u{feff}\u{200d}\u{ad}",
        "\u{85}\u{2028}",
        "\u{fdd0}\u{e000}",
        "\u{f900}",
    ];
    let mut keys: Vec<String> = fixed.iter().map(|s| (*s).to_string()).collect();
    for i in 0..3000u32 {
        keys.push(format!("{i}\0{}\u{301}{i}", i % 10));
    }
    keys
}

pub fn hostile_byte_strings() -> Vec<Vec<u8>> {
    (0..2000u32)
        .map(|i| format!("\0{i}\0").into_bytes())
        .collect()
}

pub fn hostile_chars() -> Vec<char> {
    (0x2e0..0x1300u32)
        .chain(0x2100..0x2200)
        .filter_map(char::from_u32)
        .collect()
}

pub fn large_u64s() -> Vec<u64> {
    (0..3000u64).map(|i| i * 6_700_417_000_001).collect()
}

pub fn large_i128s() -> Vec<i128> {
    (0..3000i128)
        .map(|i| (i - 1500) * 56_713_727_820_156_410_577_229_101_238_628_035)
        .collect()
}

pub fn large_u128s() -> Vec<u128> {
    (0..3000u128).map(|i| u128::MAX - i * 1_000_003).collect()
}

pub fn large_i32s() -> Vec<i32> {
    (0..3000i32).map(|i| (i - 1500) * 1_000_003).collect()
}

pub fn large_u16s() -> Vec<u16> {
    (0..3000u16).map(|i| i * 21).collect()
}

pub fn large_arrays() -> Vec<[u8; 3]> {
    (0..200u8)
        .flat_map(|high| (b'0'..=b'9').map(move |digit| [0, digit, high]))
        .collect()
}
