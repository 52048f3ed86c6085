//! The key types: how each is sent to the C++ core and how it is written
//! into the generated source.

use std::fmt::Write;

use zelk_sys::table::kind;

mod sealed {
    pub trait Sealed {}
}

/// A Rust type whose values are keys of a generated table, and the key type
/// of the table it gives.
///
/// | Builder key type | Table key type | Written as |
/// |---|---|---|
/// | `&str`, `String` | `&'static str` | `"text"`, with escapes where needed |
/// | `&[u8]`, `Vec<u8>` | `&'static [u8]` | `b"bytes"` |
/// | `[u8; N]` | `[u8; N]` | `*b"bytes"` |
/// | `char` | `char` | `'c'` |
/// | `i8` ... `i128`, `isize` | the same | `-5i8`, `i128::MIN` as `-170141183460469231731687303715884105728i128` |
/// | `u8` ... `u128`, `usize` | the same | `7u32` |
/// | `bool` | `bool` | `true`, `false` |
///
/// Every literal reads back, in the compiled crate, as exactly the value
/// given. `isize` and `usize` keys are hashed as 64 bits wide, as the
/// macros hash them. The trait is sealed: these are the types the macros
/// accept as keys, and no others.
///
/// ```
/// use zelk_build::{Key, SetBuilder};
///
/// fn keys_of<K: Key>(keys: impl IntoIterator<Item = K>) -> SetBuilder<K> {
///     keys.into_iter().collect()
/// }
/// assert_eq!(keys_of(['a', 'b', 'c']).len(), 3);
/// assert_eq!(keys_of(vec![String::from("x")]).len(), 1);
/// ```
pub trait Key: sealed::Sealed {
    /// Appends the key's kind and value as the C++ core reads them.
    #[doc(hidden)]
    fn encode(&self, request: &mut Vec<u8>);
    /// Appends the key as a Rust literal expression.
    #[doc(hidden)]
    fn write_literal(&self, out: &mut String);
}

fn encode_bytes(request: &mut Vec<u8>, kind: u8, bytes: &[u8]) {
    request.push(kind);
    request.extend_from_slice(&(bytes.len() as u64).to_le_bytes());
    request.extend_from_slice(bytes);
}

/// A character of a string or char literal, escaped where the compiler
/// would not read it back as itself or where it would not show as itself:
/// control characters, and characters such as bidirectional overrides,
/// which rustc also refuses unescaped in literals.
fn write_char(out: &mut String, c: char, quote: char) {
    match c {
        '\\' => out.push_str("\\\\"),
        '\n' => out.push_str("\\n"),
        '\r' => out.push_str("\\r"),
        '\t' => out.push_str("\\t"),
        '\0' => out.push_str("\\0"),
        c if c == quote => {
            out.push('\\');
            out.push(c);
        }
        ' '..='~' => out.push(c),
        c if c.escape_debug().next() == Some('\\') => {
            let _ = write!(out, "\\u{{{:x}}}", c as u32);
        }
        c => out.push(c),
    }
}

fn write_str(out: &mut String, text: &str) {
    out.push('"');
    for c in text.chars() {
        write_char(out, c, '"');
    }
    out.push('"');
}

fn write_byte_str(out: &mut String, bytes: &[u8]) {
    out.push_str("b\"");
    for &b in bytes {
        match b {
            b'\\' => out.push_str("\\\\"),
            b'"' => out.push_str("\\\""),
            b'\n' => out.push_str("\\n"),
            b'\r' => out.push_str("\\r"),
            b'\t' => out.push_str("\\t"),
            b'\0' => out.push_str("\\0"),
            b' '..=b'~' => out.push(b as char),
            _ => {
                let _ = write!(out, "\\x{b:02x}");
            }
        }
    }
    out.push('"');
}

impl sealed::Sealed for &str {}
impl Key for &str {
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, kind::STRING, self.as_bytes());
    }
    fn write_literal(&self, out: &mut String) {
        write_str(out, self);
    }
}

impl sealed::Sealed for String {}
impl Key for String {
    fn encode(&self, request: &mut Vec<u8>) {
        self.as_str().encode(request);
    }
    fn write_literal(&self, out: &mut String) {
        write_str(out, self);
    }
}

impl sealed::Sealed for &[u8] {}
impl Key for &[u8] {
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, kind::BYTE_STRING, self);
    }
    fn write_literal(&self, out: &mut String) {
        write_byte_str(out, self);
    }
}

impl sealed::Sealed for Vec<u8> {}
impl Key for Vec<u8> {
    fn encode(&self, request: &mut Vec<u8>) {
        self.as_slice().encode(request);
    }
    fn write_literal(&self, out: &mut String) {
        write_byte_str(out, self);
    }
}

impl<const N: usize> sealed::Sealed for [u8; N] {}
/// An array key is a byte string to the hash, as `*b"..."` is to the
/// macros: `[u8; N]` and `&[u8]` keys with the same bytes are the same key.
impl<const N: usize> Key for [u8; N] {
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, kind::BYTE_STRING, self);
    }
    fn write_literal(&self, out: &mut String) {
        out.push('*');
        write_byte_str(out, self);
    }
}

impl sealed::Sealed for char {}
impl Key for char {
    fn encode(&self, request: &mut Vec<u8>) {
        request.push(kind::CHAR);
        request.extend_from_slice(&(*self as u32).to_le_bytes());
    }
    fn write_literal(&self, out: &mut String) {
        out.push('\'');
        write_char(out, *self, '\'');
        out.push('\'');
    }
}

impl sealed::Sealed for bool {}
impl Key for bool {
    fn encode(&self, request: &mut Vec<u8>) {
        request.push(kind::BOOL);
        request.push(u8::from(*self));
    }
    fn write_literal(&self, out: &mut String) {
        out.push_str(if *self { "true" } else { "false" });
    }
}

// The integers: the value at the kind's width (isize and usize at 64 bits,
// as the macros hash them) and a literal with the type's suffix. A negative
// value is written as a negation of its magnitude, which reads back as
// itself also for the type's minimum (-128i8).
macro_rules! unsigned_keys {
    ($($t:ty => $kind:ident as $wide:ty),* $(,)?) => {$(
        impl sealed::Sealed for $t {}
        impl Key for $t {
            fn encode(&self, request: &mut Vec<u8>) {
                request.push(kind::$kind);
                request.extend_from_slice(&(*self as $wide).to_le_bytes());
            }
            fn write_literal(&self, out: &mut String) {
                let _ = write!(out, concat!("{}", stringify!($t)), self);
            }
        }
    )*};
}

macro_rules! signed_keys {
    ($($t:ty => $kind:ident as $wide:ty),* $(,)?) => {$(
        impl sealed::Sealed for $t {}
        impl Key for $t {
            fn encode(&self, request: &mut Vec<u8>) {
                request.push(kind::$kind);
                request.extend_from_slice(&(*self as $wide).to_le_bytes());
            }
            fn write_literal(&self, out: &mut String) {
                let sign = if *self < 0 { "-" } else { "" };
                let _ = write!(out, concat!("{}{}", stringify!($t)), sign, self.unsigned_abs());
            }
        }
    )*};
}

unsigned_keys! {
    u8 => U8 as u8, u16 => U16 as u16, u32 => U32 as u32, u64 => U64 as u64, u128 => U128 as u128,
    usize => USIZE as u64,
}
signed_keys! {
    i8 => I8 as i8, i16 => I16 as i16, i32 => I32 as i32, i64 => I64 as i64, i128 => I128 as i128,
    isize => ISIZE as i64,
}

#[cfg(test)]
mod tests {
    use super::Key;

    fn literal<K: Key>(key: K) -> String {
        let mut out = String::new();
        key.write_literal(&mut out);
        out
    }

    #[test]
    fn literals_escape_what_would_not_read_back() {
        let rows: [(String, &str); 17] = [
            (literal("plain text"), r#""plain text""#),
            (literal("quote \" backslash \\ apostrophe '"), r#""quote \" backslash \\ apostrophe '""#),
            (literal("\n\r\t\0\x07\x7f"), r#""\n\r\t\0\u{7}\u{7f}""#),
            (literal("é 😀 \u{202e} \u{301} \u{a0}"), r#""é 😀 \u{202e} \u{301} \u{a0}""#),
            (literal(String::new()), r#""""#),
            (literal(&b"a\"\\\n\0\x01\x7f\xff"[..]), r#"b"a\"\\\n\0\x01\x7f\xff""#),
            (literal(vec![]), r#"b"""#),
            (literal(*b"ab'"), r#"*b"ab'""#),
            (literal('\''), r"'\''"),
            (literal('"'), r#"'"'"#),
            (literal('\u{10ffff}'), r"'\u{10ffff}'"),
            (literal(-128i8), "-128i8"),
            (literal(i128::MIN), "-170141183460469231731687303715884105728i128"),
            (literal(isize::MIN), "-9223372036854775808isize"),
            (literal(u128::MAX), "340282366920938463463374607431768211455u128"),
            (literal(0usize), "0usize"),
            (literal(false), "false"),
        ];
        for (written, expected) in rows {
            assert_eq!(written, expected);
        }
    }

    #[test]
    fn encodings_follow_the_kind_and_width() {
        let encode = |key: &dyn Key| {
            let mut out = Vec::new();
            key.encode(&mut out);
            out
        };
        assert_eq!(encode(&"ab"), [0, 2, 0, 0, 0, 0, 0, 0, 0, b'a', b'b']);
        assert_eq!(encode(&[7u8, 8]), [1, 2, 0, 0, 0, 0, 0, 0, 0, 7, 8]);
        assert_eq!(encode(&'A'), [2, 65, 0, 0, 0]);
        assert_eq!(encode(&-2i16), [4, 0xfe, 0xff]);
        assert_eq!(encode(&-1isize), [8, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff]);
        assert_eq!(encode(&1usize), [14, 1, 0, 0, 0, 0, 0, 0, 0]);
        assert_eq!(encode(&1u128)[..2], [13, 1]);
        assert_eq!(encode(&1u128).len(), 17);
        assert_eq!(encode(&true), [15, 1]);
    }
}
