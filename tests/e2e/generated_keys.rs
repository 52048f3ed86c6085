// The keys of the tables that build.rs generates with zelk_build, shared
// with the tests that look them up (tests/generated.rs, tests/blob.rs,
// tests/lints.rs): the rows of the key samples, the edge values of every
// integer kind, and lists of keys of particular forms.

use std::ops::{Add, Div, Sub};

include!("../data/key_samples.rs");
#[allow(unused_imports)] // tests/lints.rs includes this file without using it
pub(crate) use with_key_samples;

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

/// The edge values of an integer type, from its `MIN` and `MAX`, each
/// once (the unsigned types' `MIN` is 0): build.rs writes them for every
/// integer kind of the core, as source and as blobs.
pub fn integer_edges<T>(min: T, max: T) -> Vec<T>
where
    T: Copy + PartialEq + From<bool> + Add<Output = T> + Div<Output = T>,
{
    let zero = T::from(false);
    let one = T::from(true);
    let two = one + one;
    let mut keys: Vec<T> = Vec::new();
    for k in [min, max, zero, one, max / two, min / two + two + one] {
        if !keys.contains(&k) {
            keys.push(k);
        }
    }
    keys
}

/// Values of the type that are none of its `integer_edges`: -1 where the
/// type has it, 2, and those next to `MAX` and `MIN`.
pub fn integer_absent<T>(min: T, max: T) -> Vec<T>
where
    T: Copy
        + PartialEq
        + From<bool>
        + TryFrom<i8>
        + Add<Output = T>
        + Div<Output = T>
        + Sub<Output = T>,
{
    let one = T::from(true);
    let edges = integer_edges(min, max);
    T::try_from(-1)
        .ok()
        .into_iter()
        .chain([one + one, max - one, min + one])
        .filter(|k| !edges.contains(k))
        .collect()
}

/// The sets of the lists above, a line each: the test's name, the key
/// type, its key list and keys that are not in it. `build.rs` writes each
/// as source (`generated_tables.rs`) and as a blob (`generated_blobs.rs`),
/// and `tests/generated.rs` and `tests/blob.rs` read them back. A new key
/// kind needs no line: every kind's tables come from its row of the key
/// samples, and an integer kind's also from its edge values.
#[allow(unused_macros)] // tests/lints.rs includes this file without using it
macro_rules! with_listed_sets {
    ($then:ident) => {
        $then! {
            string_sets: &str = strings, absent ["plai", "naive 😀"];
            byte_string_sets: &[u8] = byte_strings, absent [&b"%PDF-"[..], b"\\x7fELF"];
            array_sets: [u8; 3] = arrays, absent [[0, 0, 1]];
            char_sets: char = chars, absent ['b', 'E'];
            bool_sets: bool = bools, absent [];
        }
    };
}
#[allow(unused_imports)] // tests/lints.rs includes this file without using it
pub(crate) use with_listed_sets;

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
