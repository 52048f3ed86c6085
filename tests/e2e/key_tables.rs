// The tables of tests/tables.rs and tests/fast_tables.rs, included by both
// after each brings in its own macros and types: those of zelk or those of
// zelk::fast.

/// Expands one map body with both map macros. The body passes as plain
/// token trees, so the macros see exactly the tokens written here.
macro_rules! maps {
    ($($body:tt)*) => {
        (zelk_map! { $($body)* }, zelk_ordered_map! { $($body)* })
    };
}

macro_rules! sets {
    ($($body:tt)*) => {
        (zelk_set! { $($body)* }, zelk_ordered_set! { $($body)* })
    };
}

type Maps<K, V> = (Map<K, V>, OrderedMap<K, V>);
type Sets<K> = (Set<K>, OrderedSet<K>);

include!("../data/key_samples.rs");

/// The map body `k0 => 0, k1 => 0 + 1, ...` of a list of keys, each key
/// mapped to its position, expanded by `$then` (`maps`): the keys' tokens
/// are gathered up to each comma and passed on unchanged.
macro_rules! positions {
    ($then:ident [$($done:tt)*] ($($at:tt)*) []) => {
        $then! { $($done)* }
    };
    ($then:ident [$($done:tt)*] ($($at:tt)*) [$($key:tt)+]) => {
        $then! { $($done)* $($key)+ => $($at)* }
    };
    ($then:ident [$($done:tt)*] ($($at:tt)*) [$($key:tt)+] , $($rest:tt)*) => {
        positions!($then [$($done)* $($key)+ => $($at)*,] ($($at)* + 1) [] $($rest)*)
    };
    ($then:ident [$($done:tt)*] ($($at:tt)*) [$($key:tt)*] $next:tt $($rest:tt)*) => {
        positions!($then [$($done)*] ($($at)*) [$($key)* $next] $($rest)*)
    };
}

/// The same keys, each taken as an `$k:expr` and so passed on inside an
/// invisible group.
macro_rules! sets_of_expressions {
    ($($k:expr),* $(,)?) => {
        sets! { $($k),* }
    };
}

macro_rules! maps_of_expressions {
    ($($k:expr),* $(,)?) => {
        positions!(maps [] (0) [] $($k),*)
    };
}

/// A module of tests for every row of the samples: its keys expanded by
/// all four macros (maps of each key to its position), every key found,
/// with its value, as rustc evaluates the same literal, the absent keys
/// not, and the ordered kinds in the order written. The matcher takes a
/// row's keys as single token trees, so they reach the macros as plain
/// tokens, exactly as written in the row (a negative number as its `-` and
/// its literal); the second pass takes them as expressions, which reach the
/// macros in invisible groups.
macro_rules! sample_tables {
    ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {
        #[allow(non_snake_case)]
        mod samples {
            use super::*;
            $(
                pub mod $kind {
                    use super::*;

                    const KEYS: &[$t] = &[$($key)*];
                    const ABSENT: &[$t] = &[$($absent)*];

                    fn entries() -> Vec<($t, u32)> {
                        KEYS.iter().copied().zip(0..).collect()
                    }

                    #[test]
                    fn as_plain_tokens() {
                        static SETS: Sets<$t> = sets! { $($key)* };
                        check_sets(&SETS.0, &SETS.1, KEYS, ABSENT);
                        static MAPS: Maps<$t, u32> = positions!(maps [] (0) [] $($key)*);
                        check_maps(&MAPS.0, &MAPS.1, &entries(), ABSENT);
                    }

                    #[test]
                    fn in_invisible_groups() {
                        static SETS: Sets<$t> = sets_of_expressions! { $($key)* };
                        check_sets(&SETS.0, &SETS.1, KEYS, ABSENT);
                        static MAPS: Maps<$t, u32> = maps_of_expressions! { $($key)* };
                        check_maps(&MAPS.0, &MAPS.1, &entries(), ABSENT);
                    }
                }
            )*
        }
    };
}

with_key_samples!(sample_tables);

/// Each kind of the core has its row in the samples, of its type, so that
/// no kind goes untested through the layers for want of cases.
#[test]
fn every_key_kind_has_a_row_of_samples() {
    macro_rules! kinds {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $form:ident $(($stored:ty))?;)*) => {
            vec![$((stringify!($kind), $name)),*]
        };
    }
    macro_rules! rows {
        ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {
            vec![$((stringify!($kind), std::any::type_name::<$t>())),*]
        };
    }
    let kinds: Vec<(&str, &str)> = zelk_sys::with_key_kinds!(kinds);
    let rows: Vec<(&str, &str)> = with_key_samples!(rows);
    for (kind, type_name) in &kinds {
        let row = rows.iter().find(|(name, _)| name == kind);
        assert_eq!(
            row.map(|(_, t)| *t),
            Some(*type_name),
            "the kind {kind} has no row of type {type_name} in tests/data/key_samples.rs"
        );
    }
    for (name, _) in &rows {
        assert!(
            kinds.iter().any(|(kind, _)| kind == name),
            "the samples' row {name} is no kind of the core"
        );
    }
}

#[test]
fn string_keys_with_escapes_and_raw_strings() {
    static M: Maps<&str, u8> = maps! {
        "plain" => 0,
        "" => 1,
        "tab\there" => 2,
        "\x41\u{1F600}" => 3,
        r"raw\n" => 4,
        r#"say "hi""# => 5,
        "naïve" => 6,
        "line \
         continued" => 7,
        "\"quoted\"\\" => 8,
    };
    check_maps(
        &M.0,
        &M.1,
        &[
            ("plain", 0),
            ("", 1),
            ("tab\there", 2),
            ("A😀", 3),
            ("raw\\n", 4),
            ("say \"hi\"", 5),
            ("na\u{ef}ve", 6),
            ("line continued", 7),
            ("\"quoted\"\\", 8),
        ],
        &["Plain", "raw\n", "tab\\there", " ", "plai"],
    );
    // Lookups take any &str, not only 'static ones.
    let owned = String::from("plain");
    assert_eq!(M.0.get(owned.as_str()), Some(&0));
    assert_eq!(M.1.get(owned.as_str()), Some(&0));
}

#[test]
fn byte_string_keys() {
    static M: Maps<&[u8], u8> = maps! {
        b"bytes" => 0,
        b"\x00\xff" => 1,
        br"raw\x00" => 2,
        b"" => 3,
        br#"q"q"# => 4,
    };
    check_maps(
        &M.0,
        &M.1,
        &[
            (b"bytes", 0),
            (b"\x00\xff", 1),
            (b"raw\\x00", 2),
            (b"", 3),
            (b"q\"q", 4),
        ],
        &[b"Bytes", b"\x00", b"raw\x00"],
    );
    let looked_up: Vec<u8> = b"bytes".to_vec();
    assert_eq!(M.0.get(looked_up.as_slice()), Some(&0));
}

#[test]
fn byte_array_keys_with_and_without_suffixes_and_dereferenced_byte_strings() {
    static M: Maps<[u8; 3], char> = maps! {
        [1, 2u8, 0x03] => 'a',
        *b"abc" => 'b',
        [0xffu8, 0, 0b111] => 'c',
        *br"x\y" => 'd',
        [0u8, 0u8, 0u8] => 'e',
    };
    check_maps(
        &M.0,
        &M.1,
        &[
            ([1, 2, 3], 'a'),
            ([97, 98, 99], 'b'),
            ([255, 0, 7], 'c'),
            (*b"x\\y", 'd'),
            ([0, 0, 0], 'e'),
        ],
        &[[1, 2, 4], [3, 2, 1], *b"abd"],
    );
    // A byte-array table is looked up with a slice as well.
    assert_eq!(M.0.get(&b"abc"[..]), Some(&'b'));
    assert_eq!(M.1.get(&[1u8, 2, 3][..]), Some(&'a'));
    static EMPTY_ARRAY: Maps<[u8; 0], u8> = maps! { [] => 9 };
    check_maps(&EMPTY_ARRAY.0, &EMPTY_ARRAY.1, &[([], 9)], &[]);
}

#[test]
fn char_keys() {
    static M: Maps<char, u32> = maps! {
        'a' => 1,
        '\n' => 2,
        '\u{10FFFF}' => 3,
        '\'' => 4,
        'é' => 5,
        '\x7f' => 6,
        '😀' => 7,
    };
    check_maps(
        &M.0,
        &M.1,
        &[
            ('a', 1),
            ('\u{a}', 2),
            (char::MAX, 3),
            ('\u{27}', 4),
            ('\u{e9}', 5),
            ('\u{7f}', 6),
            ('\u{1F600}', 7),
        ],
        &['b', 'A', '\r', '\0'],
    );
}

#[test]
fn signed_integer_keys_negative_and_wrapped() {
    static I8: Maps<i8, u8> = maps! { 127i8 => 1, -5i8 => 2, 0x80i8 => 3, 0xffi8 => 4, -0i8 => 5 };
    check_maps(
        &I8.0,
        &I8.1,
        &[(127, 1), (-5, 2), (-128, 3), (-1, 4), (0, 5)],
        &[1, -2, 126, 5],
    );
    static I16: Maps<i16, u8> =
        maps! { 1_000i16 => 0, -32768i16 => 1, 0xFFFFi16 => 2, 0o17i16 => 3, 0b101i16 => 4 };
    check_maps(
        &I16.0,
        &I16.1,
        &[(1000, 0), (i16::MIN, 1), (-1, 2), (15, 3), (5, 4)],
        &[0, 32767, -1000],
    );
    static I32: Maps<i32, u8> =
        maps! { -2147483648i32 => 0, 2147483647i32 => 1, 0i32 => 2, 0xdead_beefi32 => 3 };
    check_maps(
        &I32.0,
        &I32.1,
        &[(i32::MIN, 0), (i32::MAX, 1), (0, 2), (-559_038_737, 3)],
        &[1, -1],
    );
    static I64: Maps<i64, u8> = maps! {
        -9223372036854775808i64 => 0,
        1i64 => 1,
        0xffff_ffff_ffff_fffei64 => 2,
        -1i64 => 3,
    };
    check_maps(
        &I64.0,
        &I64.1,
        &[(i64::MIN, 0), (1, 1), (-2, 2), (-1, 3)],
        &[0, i64::MAX],
    );
    static I128: Maps<i128, u8> = maps! {
        170141183460469231731687303715884105727i128 => 0,
        -170141183460469231731687303715884105728i128 => 1,
        0i128 => 2,
        0xffffffff_ffffffff_ffffffff_fffffffei128 => 3,
    };
    check_maps(
        &I128.0,
        &I128.1,
        &[(i128::MAX, 0), (i128::MIN, 1), (0, 2), (-2, 3)],
        &[1, -1],
    );
    static ISIZE: Maps<isize, u8> = maps! {
        -1isize => 0,
        0isize => 1,
        9223372036854775807isize => 2,
        -9223372036854775808isize => 3,
    };
    check_maps(
        &ISIZE.0,
        &ISIZE.1,
        &[(-1, 0), (0, 1), (isize::MAX, 2), (isize::MIN, 3)],
        &[1, -2],
    );
}

#[test]
fn unsigned_integer_keys() {
    static U8: Maps<u8, u8> =
        maps! { b'a' => 0, 0u8 => 1, 255u8 => 2, 0xfeu8 => 3, b'\n' => 4, 7u8 => 5 };
    check_maps(
        &U8.0,
        &U8.1,
        &[(97, 0), (0, 1), (255, 2), (254, 3), (10, 4), (7, 5)],
        &[1, 98, 253],
    );
    static U16: Maps<u16, u8> = maps! { 65535u16 => 0, 0u16 => 1, 1_000u16 => 2 };
    check_maps(
        &U16.0,
        &U16.1,
        &[(u16::MAX, 0), (0, 1), (1000, 2)],
        &[1, 999],
    );
    static U32: Maps<u32, u8> = maps! { 4294967295u32 => 0, 0u32 => 1, 42u32 => 2 };
    check_maps(&U32.0, &U32.1, &[(u32::MAX, 0), (0, 1), (42, 2)], &[43]);
    static U64: Maps<u64, u8> =
        maps! { 18446744073709551615u64 => 0, 0u64 => 1, 1_000_u64 => 2, 0xdead_beef_u64 => 3 };
    check_maps(
        &U64.0,
        &U64.1,
        &[(u64::MAX, 0), (0, 1), (1000, 2), (0xdead_beef, 3)],
        &[1],
    );
    static U128: Maps<u128, u8> =
        maps! { 340282366920938463463374607431768211455u128 => 0, 0u128 => 1, 2u128 => 2 };
    check_maps(
        &U128.0,
        &U128.1,
        &[(u128::MAX, 0), (0, 1), (2, 2)],
        &[1, u128::MAX - 1],
    );
    static USIZE: Maps<usize, u8> =
        maps! { 0usize => 0, 18446744073709551615usize => 1, 12345usize => 2 };
    check_maps(
        &USIZE.0,
        &USIZE.1,
        &[(0, 0), (usize::MAX, 1), (12345, 2)],
        &[1],
    );
}

#[test]
fn bool_keys() {
    static BOTH: Maps<bool, &str> = maps! { true => "yes", false => "no" };
    check_maps(&BOTH.0, &BOTH.1, &[(true, "yes"), (false, "no")], &[]);
    static ONE: Maps<bool, &str> = maps! { false => "no" };
    check_maps(&ONE.0, &ONE.1, &[(false, "no")], &[true]);
}

// Every kind's sets and maps come from its row of the key samples (the
// tests of `samples` above); the sets below hold more literal forms.

#[test]
fn sets_of_text_byte_char_and_bool_keys() {
    static STR: Sets<&str> = sets! { "b", "a", r"c", "\u{64}" };
    check_sets(&STR.0, &STR.1, &["b", "a", "c", "d"], &["e", "B"]);
    static BYTES: Sets<&[u8]> = sets! { b"xy", b"", br"\" };
    check_sets(&BYTES.0, &BYTES.1, &[b"xy", b"", b"\\"], &[b"x"]);
    static ARRAYS: Sets<[u8; 2]> = sets! { [1, 2], *b"hi", [0u8, 255u8] };
    check_sets(&ARRAYS.0, &ARRAYS.1, &[[1, 2], *b"hi", [0, 255]], &[[2, 1]]);
    static CHARS: Sets<char> = sets! { 'z', '\t', 'ß', '\0' };
    check_sets(&CHARS.0, &CHARS.1, &['z', '\t', 'ß', '\0'], &['y']);
    static BOOLS: Sets<bool> = sets! { true };
    check_sets(&BOOLS.0, &BOOLS.1, &[true], &[false]);
}

#[test]
fn sets_of_integer_keys() {
    static I8: Sets<i8> = sets! { -128i8, 127i8, -1i8 };
    check_sets(&I8.0, &I8.1, &[-128, 127, -1], &[0, 1]);
    static I16: Sets<i16> = sets! { -300i16, 300i16 };
    check_sets(&I16.0, &I16.1, &[-300, 300], &[0]);
    static I32: Sets<i32> = sets! { 0x7fff_ffffi32, -7i32 };
    check_sets(&I32.0, &I32.1, &[i32::MAX, -7], &[7]);
    static I64: Sets<i64> = sets! { -1i64, 1i64 };
    check_sets(&I64.0, &I64.1, &[-1, 1], &[0]);
    static I128: Sets<i128> = sets! { -1i128, 1i128 };
    check_sets(&I128.0, &I128.1, &[-1, 1], &[0]);
    static ISIZE: Sets<isize> = sets! { -1isize, 1isize };
    check_sets(&ISIZE.0, &ISIZE.1, &[-1, 1], &[0]);
    static U8: Sets<u8> =
        sets! { b'x', 0u8, 0x_7fu8, 0b1111_0000u8, b'\\', b'\'', b'\x80', 0o7_7u8 };
    check_sets(
        &U8.0,
        &U8.1,
        &[b'x', 0, 0x7f, 0xf0, b'\\', b'\'', 0x80, 0o77],
        &[1, 0xff],
    );
    static U16: Sets<u16> = sets! { 7u16, 8u16 };
    check_sets(&U16.0, &U16.1, &[7, 8], &[9]);
    static U32: Sets<u32> = sets! { 7u32, 8u32 };
    check_sets(&U32.0, &U32.1, &[7, 8], &[9]);
    static U64: Sets<u64> = sets! { 7u64, 8u64 };
    check_sets(&U64.0, &U64.1, &[7, 8], &[9]);
    static U128: Sets<u128> = sets! { 7u128, 8u128 };
    check_sets(&U128.0, &U128.1, &[7, 8], &[9]);
    static USIZE: Sets<usize> = sets! { 7usize, 8usize };
    check_sets(&USIZE.0, &USIZE.1, &[7, 8], &[9]);
}

/// Keys and values passed as `$k:expr` reach the macros inside invisible
/// groups, one per level of `macro_rules!` that forwards them.
macro_rules! forward_map {
    ($($k:expr => $v:expr),* $(,)?) => {
        maps! { $($k => $v),* }
    };
}

macro_rules! forward_twice {
    ($($k:expr => $v:expr),* $(,)?) => {
        forward_map! { $($k => $v),* }
    };
}

/// Negation and dereference applied outside the invisible group.
macro_rules! negated {
    ($($k:expr),*) => {
        sets! { $(-$k),* }
    };
}

macro_rules! dereferenced {
    ($($k:expr),*) => {
        sets! { $(*$k),* }
    };
}

#[test]
fn keys_through_macro_rules_arrive_in_invisible_groups() {
    static ONE_LEVEL: Maps<i8, &str> =
        forward_map! { -5i8 => "neg", 0x80i8 => "wrapped", 7i8 => "plain" };
    check_maps(
        &ONE_LEVEL.0,
        &ONE_LEVEL.1,
        &[(-5, "neg"), (-128, "wrapped"), (7, "plain")],
        &[5, 0],
    );

    static TWO_LEVELS: Maps<&str, char> = forward_twice! { "x" => 'x', r"y\" => 'y' };
    check_maps(
        &TWO_LEVELS.0,
        &TWO_LEVELS.1,
        &[("x", 'x'), ("y\\", 'y')],
        &["y"],
    );

    static NEGATED: Sets<i16> = negated! { 5i16, 0x8000i16, -7i16 };
    // -(5) is -5; -(-32768) keeps -32768; -(-7) is 7, as the compiler computes it.
    check_sets(&NEGATED.0, &NEGATED.1, &[-5, i16::MIN, 7], &[5, -7]);

    static DEREFERENCED: Sets<[u8; 2]> = dereferenced! { b"ab", br"\\" };
    check_sets(
        &DEREFERENCED.0,
        &DEREFERENCED.1,
        &[*b"ab", *b"\\\\"],
        &[*b"ba"],
    );
}

/// A set of keys, and the same tokens evaluated by rustc as the expected
/// keys: the macros' value of each key must be the compiler's. Each key is
/// written in brackets so that its tokens reach the macro directly.
macro_rules! agree_with_rustc {
    ($t:ty; absent: [$($a:expr),*]; $([$($k:tt)*]),* $(,)?) => {{
        static S: Sets<$t> = sets! { $($($k)*),* };
        check_sets(&S.0, &S.1, &[$($($k)*),*], &[$($a),*]);
    }};
}

/// The same, with each key passed as `$k:expr` and negated outside the
/// invisible group that carries it.
macro_rules! negations_agree_with_rustc {
    ($t:ty; $($k:expr),* $(,)?) => {{
        static S: Sets<$t> = sets! { $(-$k),* };
        check_sets(&S.0, &S.1, &[$(-$k),*], &[]);
    }};
}

/// rustc negates a literal's full value and then wraps it to the width:
/// -129i8 is 127 and -0xffi8 is 1, for every width, directly, through
/// invisible groups and under a second negation.
#[test]
#[allow(unknown_lints, double_negations)]
fn negated_wrapping_literals_hold_what_rustc_computes() {
    agree_with_rustc!(i8; absent: [-127, 0]; [-129i8], [20i8], [21i8]);
    agree_with_rustc!(i8; absent: []; [-0xffi8], [-1i8], [-128i8], [-200i8], [- -129i8], [- - -0xfei8]);
    agree_with_rustc!(i16; absent: []; [-32769i16], [-0xffffi16], [-32768i16], [-1i16], [- -0x8001i16]);
    agree_with_rustc!(i32; absent: []; [-0x8000_0001i32], [-0xffff_ffffi32], [-2147483648i32], [- -4294967295i32]);
    agree_with_rustc!(i64; absent: []; [-9223372036854775809i64], [-0xffff_ffff_ffff_ffffi64], [-9223372036854775808i64]);
    agree_with_rustc!(i128; absent: []; [-170141183460469231731687303715884105729i128],
        [-0xffffffff_ffffffff_ffffffff_ffffffffi128], [-170141183460469231731687303715884105728i128], [-5i128]);
    agree_with_rustc!(isize; absent: []; [-9223372036854775809isize], [-0xffff_ffff_ffff_ffffisize], [-3isize]);
    negations_agree_with_rustc!(i8; 129i8, 0xffi8, 128i8, 5i8);
    negations_agree_with_rustc!(i16; 0x8001i16, 0xffffi16);
    negations_agree_with_rustc!(i32; 0x8000_0001i32, 0xffff_fffei32);
    negations_agree_with_rustc!(i64; 0x8000_0000_0000_0001i64, 0xffff_ffff_ffff_ffffi64);
    negations_agree_with_rustc!(i128; 0x8000_0000_0000_0000_0000_0000_0000_0001i128, 0xffffffff_ffffffff_ffffffff_ffffffffi128);
    negations_agree_with_rustc!(isize; 0x8000_0000_0000_0001isize, 7isize);
    negations_agree_with_rustc!(i8; -129i8, -0xfei8);
}

const BASE: u32 = 40;

const fn double(x: u32) -> u32 {
    x * 2
}

#[derive(Debug, PartialEq)]
struct Point {
    x: i32,
    y: i32,
}

#[derive(Debug, PartialEq)]
enum Shape {
    Dot,
    Square(u32),
}

#[test]
fn values_of_every_form_keep_their_meaning() {
    static NUMBERS: Maps<&str, u32> = maps! {
        "literal" => 1,
        "path" => BASE,
        "associated" => u32::MAX,
        "const fn call" => double(21),
        "block" => { let x = 6; x * 7 },
        "arithmetic" => BASE + 2,
        "cast" => 'A' as u32,
        "if" => if BASE > 1 { 10 } else { 20 },
        "match" => match BASE { 40 => 4, _ => 0 },
    };
    check_maps(
        &NUMBERS.0,
        &NUMBERS.1,
        &[
            ("literal", 1),
            ("path", 40),
            ("associated", u32::MAX),
            ("const fn call", 42),
            ("block", 42),
            ("arithmetic", 42),
            ("cast", 65),
            ("if", 10),
            ("match", 4),
        ],
        &["closure"],
    );

    static STRUCTS: Maps<char, Point> =
        maps! { 'o' => Point { x: 0, y: 0 }, 'p' => Point { y: 2, x: 1 } };
    check_maps(
        &STRUCTS.0,
        &STRUCTS.1,
        &[('o', Point { x: 0, y: 0 }), ('p', Point { x: 1, y: 2 })],
        &[],
    );

    static SHAPES: Maps<u8, Shape> = maps! { 0u8 => Shape::Dot, 1u8 => Shape::Square(double(2)) };
    check_maps(
        &SHAPES.0,
        &SHAPES.1,
        &[(0, Shape::Dot), (1, Shape::Square(4))],
        &[2],
    );

    static TUPLES: Maps<bool, (u8, &str, [u16; 2])> =
        maps! { true => (1, "one", [1, 1]), false => (0, "zero", [0; 2]) };
    check_maps(
        &TUPLES.0,
        &TUPLES.1,
        &[(true, (1, "one", [1, 1])), (false, (0, "zero", [0, 0]))],
        &[],
    );
}

#[test]
fn references_to_ranges_without_a_lower_bound() {
    use std::ops::{RangeFull, RangeTo, RangeToInclusive};
    static INCLUSIVE: Map<u8, &RangeToInclusive<u32>> = zelk_map! { 1u8 => &..=5 };
    static FULL: Maps<u8, &RangeFull> = maps! { 1u8 => &.., 2u8 => & .. };
    static EXCLUSIVE: Maps<u8, &RangeTo<i32>> = maps! { 1u8 => &..7, 2u8 => &..-1 + 3 };
    assert_eq!(INCLUSIVE.get(&1), Some(&&(..=5)));
    check_maps(&FULL.0, &FULL.1, &[(1, &..), (2, &..)], &[3]);
    check_maps(&EXCLUSIVE.0, &EXCLUSIVE.1, &[(1, &..7), (2, &..2)], &[3]);
}

#[test]
fn closures_and_functions_as_values() {
    static OPS: Maps<&str, fn(u32, u32) -> u32> = maps! {
        "add" => |a, b| a + b,
        "sub" => |a: u32, b: u32| -> u32 { a.saturating_sub(b) },
        "first" => |a, _| a,
        "max" => std::cmp::max,
    };
    let unordered = |name: &str| OPS.0.get(name).copied();
    let ordered = |name: &str| OPS.1.get(name).copied();
    for look in [
        &unordered as &dyn Fn(&str) -> Option<fn(u32, u32) -> u32>,
        &ordered,
    ] {
        assert_eq!(look("add").map(|f| f(3, 4)), Some(7));
        assert_eq!(look("sub").map(|f| f(3, 4)), Some(0));
        assert_eq!(look("first").map(|f| f(3, 4)), Some(3));
        assert_eq!(look("max").map(|f| f(3, 4)), Some(4));
        assert!(look("mul").is_none());
    }
    assert_eq!(
        OPS.1.keys().copied().collect::<Vec<_>>(),
        ["add", "sub", "first", "max"]
    );

    // Raw identifiers, lifetimes and labels cross as written.
    static MEASURES: Maps<char, fn(&'static str) -> usize> = maps! {
        'l' => |s: &'static str| -> usize { s.len() },
        'w' => |s| 'count: { break 'count s.split_whitespace().count() },
        'k' => r#loop,
    };
    assert_eq!(MEASURES.0.get(&'l').map(|f| f("two words")), Some(9));
    assert_eq!(MEASURES.1.get(&'w').map(|f| f("two words")), Some(2));
    assert_eq!(MEASURES.1.get(&'k').map(|f| f("two words")), Some(3));
}

fn r#loop(_: &'static str) -> usize {
    3
}

const DIGITS: Map<char, u32> = zelk_map! { '0' => 0, '1' => 1, '2' => 2, '3' => 3 };
const DIGIT_NAMES: OrderedMap<u32, &str> = zelk_ordered_map! { 3u32 => "three", 1u32 => "one" };
const EVENS: Set<u32> = zelk_set! { 0u32, 2u32, 4u32 };
const ORDERED_EVENS: OrderedSet<u32> = zelk_ordered_set! { 4u32, 2u32, 0u32 };

// The sizes are usable in constant expressions.
const DIGIT_COUNT: usize = DIGITS.len();
static SCRATCH: [u8; DIGIT_COUNT] = [0; DIGIT_COUNT];

#[test]
fn tables_in_const_items() {
    assert_eq!(SCRATCH.len(), 4);
    assert_eq!(DIGITS.get(&'2'), Some(&2));
    assert_eq!(DIGITS.get(&'9'), None);
    assert_eq!(
        DIGIT_NAMES.iter().collect::<Vec<_>>(),
        [(&3, &"three"), (&1, &"one")]
    );
    assert_eq!(DIGIT_NAMES[&1], "one");
    assert!(EVENS.contains(&4));
    assert!(!EVENS.contains(&3));
    assert_eq!(ORDERED_EVENS.iter().copied().collect::<Vec<_>>(), [4, 2, 0]);
    assert!(EVENS.is_subset(&EVENS));
}

#[test]
fn empty_and_single_entry_tables() {
    static EMPTY: Maps<&str, u8> = maps! {};
    check_maps(&EMPTY.0, &EMPTY.1, &[], &["", "a"]);
    static EMPTY_SETS: Sets<u64> = sets! {};
    check_sets(&EMPTY_SETS.0, &EMPTY_SETS.1, &[], &[0, 1]);
    static ONE: Maps<&str, u8> = maps! { "only" => 1, };
    check_maps(&ONE.0, &ONE.1, &[("only", 1)], &["", "onl"]);
    static ONE_SET: Sets<char> = sets! { 'x', };
    check_sets(&ONE_SET.0, &ONE_SET.1, &['x'], &['y']);
}

#[test]
fn tables_inside_functions_and_expressions() {
    // A table is an expression: it can stand in a local static or be used in place.
    fn lookup(name: &str) -> Option<u16> {
        static PORTS: Map<&str, u16> = zelk_map! { "http" => 80, "https" => 443, "ssh" => 22 };
        PORTS.get(name).copied()
    }
    assert_eq!(lookup("https"), Some(443));
    assert_eq!(lookup("smtp"), None);
    let count = zelk_ordered_set! { "a", "b", "c" }.len();
    assert_eq!(count, 3);
}

#[test]
fn deeply_nested_values_pass_through_unchanged() {
    // A hundred levels of groups cross to the library and back.
    #[allow(unused_parens, clippy::double_parens)]
    static DEEP: Maps<u8, u32> = maps! { 1u8 => ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((7)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))), 2u8 => [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[8]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0] };
    check_maps(&DEEP.0, &DEEP.1, &[(1, 7), (2, 8)], &[0]);
}
