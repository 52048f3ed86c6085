// Keys of every kind, a row each, as a table holds them: the one list of
// cases that every suite takes a kind's tables from, so that a new kind is
// one row here rather than a case in each suite. The Rust suites read it
// through `with_key_samples!`; the core's C++ tests lex it with the core's
// own lexer and evaluate each key as the macros would.
//
// A row is `NAME: type = [keys], absent [keys];`: the kind's name as in
// the kinds' rows (`ZELK_KEY_KINDS`, `with_key_kinds!`), its key type, keys
// a table holds (at least two, all different) and keys of the same type
// that are none of them. Keys are literals in any form a table accepts;
// `isize` and `usize` keys fit 32 bits, so that every target takes them.

/// Calls the macro `$then` with every row.
#[allow(unused_macros)]
macro_rules! with_key_samples {
    ($then:ident) => {
        $then! {
            STRING: &'static str = ["plain", "", "tab\there", "na\u{ef}ve \u{1F600}", "\0", r#"say "hi""#], absent ["Plain", "naive", " "];
            BYTE_STRING: &'static [u8] = [b"bytes", b"", b"\x00\xff", br"raw\x00", b"abcdefghi"], absent [b"Bytes", b"\x00", b"abcdefgh"];
            CHAR: char = ['a', '\n', '\u{10FFFF}', '\0', '\u{e9}', '\u{1F600}'], absent ['b', '\r', 'A'];
            I8: i8 = [-128i8, -1i8, 0i8, 127i8, 0b101i8], absent [1i8, -2i8];
            I16: i16 = [-32768i16, -300i16, 0i16, 32767i16], absent [1i16, -1i16];
            I32: i32 = [-2147483648i32, 7i32, 0i32, 2147483647i32], absent [8i32, -7i32];
            I64: i64 = [-9223372036854775808i64, -5i64, 0i64, 9223372036854775807i64], absent [5i64, -1i64];
            I128: i128 = [-170141183460469231731687303715884105728i128, -1i128, 0i128, 170141183460469231731687303715884105727i128], absent [1i128, -2i128];
            ISIZE: isize = [-2147483648isize, -1isize, 0isize, 2147483647isize], absent [1isize, -2isize];
            U8: u8 = [0u8, b'a', 255u8, 0x80u8], absent [1u8, 254u8];
            U16: u16 = [0u16, 1_000u16, 65535u16], absent [1u16, 999u16];
            U32: u32 = [0u32, 42u32, 4294967295u32], absent [1u32, 43u32];
            U64: u64 = [0u64, 0xdead_beefu64, 18446744073709551615u64], absent [1u64, 18446744073709551614u64];
            U128: u128 = [0u128, 2u128, 340282366920938463463374607431768211455u128], absent [1u128, 3u128];
            USIZE: usize = [0usize, 12345usize, 4294967295usize], absent [1usize, 12346usize];
            BOOL: bool = [true, false], absent [];
        }
    };
}
