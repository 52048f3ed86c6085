//! The key types and how each is sent to the C++ core, which writes them
//! into the generated source as literals.

use zelk_sys::table::kind;

mod sealed {
    pub trait Sealed {}
}

/// A Rust type whose values are keys of a generated table, and the key type
/// of the table it gives.
///
/// | Builder key type | Table key type | Written as |
/// |---|---|---|
/// | `&str`, `String` | `&'static str` | `"text"`, escapes for `"`, `\`, controls and invisible characters |
/// | `&[u8]`, `Vec<u8>` | `&'static [u8]` | `b"bytes"` |
/// | `[u8; N]` | `[u8; N]` | `*b"bytes"` |
/// | `char` | `char` | `'c'` |
/// | `i8` ... `i128`, `isize` | the same | `-5i8`, `i128::MIN` as `-170141183460469231731687303715884105728i128` |
/// | `u8` ... `u128`, `usize` | the same | `7u32` |
/// | `bool` | `bool` | `true`, `false` |
///
/// Every literal reads back, in the compiled crate, as exactly the value
/// given. In strings and characters, `\n`, `\r`, `\t` and `\0` are written
/// so, other control characters, invisible formatting characters (such as
/// bidirectional overrides, which rustc refuses unescaped), private-use
/// characters and noncharacters as `\u{..}`, and everything else as itself;
/// bytes outside printable ASCII as `\x..`. `isize` and `usize` keys are
/// hashed as 64 bits wide, as the macros hash them. The trait is sealed:
/// these are the types the macros accept as keys, and no others.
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
    /// Whether a byte-string key is written as an array, `*b".."`.
    #[doc(hidden)]
    const BYTE_ARRAY: bool = false;
    /// The kind, as the C++ core numbers it.
    #[doc(hidden)]
    const KIND: u8;
    /// N of an array key `[u8; N]`, else 0.
    #[doc(hidden)]
    const ARRAY_LEN: usize = 0;
}

fn encode_bytes(request: &mut Vec<u8>, kind: u8, bytes: &[u8]) {
    request.push(kind);
    request.extend_from_slice(&(bytes.len() as u64).to_le_bytes());
    request.extend_from_slice(bytes);
}

impl sealed::Sealed for &str {}
impl Key for &str {
    const KIND: u8 = kind::STRING;
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, Self::KIND, self.as_bytes());
    }
}

impl sealed::Sealed for String {}
impl Key for String {
    const KIND: u8 = kind::STRING;
    fn encode(&self, request: &mut Vec<u8>) {
        self.as_str().encode(request);
    }
}

impl sealed::Sealed for &[u8] {}
impl Key for &[u8] {
    const KIND: u8 = kind::BYTE_STRING;
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, Self::KIND, self);
    }
}

impl sealed::Sealed for Vec<u8> {}
impl Key for Vec<u8> {
    const KIND: u8 = kind::BYTE_STRING;
    fn encode(&self, request: &mut Vec<u8>) {
        self.as_slice().encode(request);
    }
}

impl<const N: usize> sealed::Sealed for [u8; N] {}
/// An array key is a byte string to the hash, as `*b"..."` is to the
/// macros: `[u8; N]` and `&[u8]` keys with the same bytes are the same key.
impl<const N: usize> Key for [u8; N] {
    const BYTE_ARRAY: bool = true;
    const KIND: u8 = kind::BYTE_STRING;
    const ARRAY_LEN: usize = N;
    fn encode(&self, request: &mut Vec<u8>) {
        encode_bytes(request, Self::KIND, self);
    }
}

impl sealed::Sealed for char {}
impl Key for char {
    const KIND: u8 = kind::CHAR;
    fn encode(&self, request: &mut Vec<u8>) {
        request.push(Self::KIND);
        request.extend_from_slice(&(*self as u32).to_le_bytes());
    }
}

impl sealed::Sealed for bool {}
impl Key for bool {
    const KIND: u8 = kind::BOOL;
    fn encode(&self, request: &mut Vec<u8>) {
        request.push(Self::KIND);
        request.push(u8::from(*self));
    }
}

// The integers: the value at the kind's width (isize and usize at 64 bits,
// as the macros hash them), little-endian, two's complement for the signed
// kinds. The C++ core writes the literal with the type's suffix, a negative
// value as a negation of its magnitude, which reads back as itself also for
// the type's minimum (-128i8).
macro_rules! integer_keys {
    ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
        impl sealed::Sealed for $t {}
        impl Key for $t {
            const KIND: u8 = kind::$kind;
            fn encode(&self, request: &mut Vec<u8>) {
                request.push(Self::KIND);
                request.extend_from_slice(&(*self as $stored).to_le_bytes());
            }
        }
    )*};
}

zelk_sys::with_integer_kinds!(integer_keys);

#[cfg(test)]
mod tests {
    use super::Key;

    fn encode<K: Key>(key: K) -> Vec<u8> {
        let mut out = Vec::new();
        key.encode(&mut out);
        out
    }

    #[test]
    fn encodings_follow_the_kind_and_width() {
        assert_eq!(encode("ab"), [0, 2, 0, 0, 0, 0, 0, 0, 0, b'a', b'b']);
        assert_eq!(encode(String::from("ab")), encode("ab"));
        assert_eq!(encode([7u8, 8]), [1, 2, 0, 0, 0, 0, 0, 0, 0, 7, 8]);
        assert_eq!(encode(vec![7u8, 8]), encode(&[7u8, 8][..]));
        assert_eq!(encode('A'), [2, 65, 0, 0, 0]);
        assert_eq!(encode(-2i16), [4, 0xfe, 0xff]);
        assert_eq!(
            encode(-1isize),
            [8, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff]
        );
        assert_eq!(encode(1usize), [14, 1, 0, 0, 0, 0, 0, 0, 0]);
        let mut u128_one = vec![13, 1];
        u128_one.resize(17, 0);
        assert_eq!(encode(1u128), u128_one);
        assert_eq!(encode(i128::MIN)[16], 0x80);
        assert_eq!(encode(true), [15, 1]);
        assert_eq!(encode(false), [15, 0]);
    }

    #[test]
    fn every_kind_of_the_core_has_a_key_type_of_its_width() {
        // Each row's type is a key of the row's kind and a blob value; its
        // request bytes after the kind byte are the value at the core's
        // width, or a text's or byte string's length (0 bits in the core)
        // and bytes, none for the default.
        fn row<K: Key + crate::blob::Value + Default>() -> (u8, usize) {
            (<K as Key>::KIND, encode(K::default()).len() - 1)
        }
        macro_rules! rows {
            ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $form:ident $(($($stored:tt)*))?;)*) => {
                [$(($name, row::<$t>(), ($code, if $bits == 0 { 8 } else { $bits / 8 }))),*]
            };
        }
        let rows = zelk_sys::with_key_kinds!(rows);
        assert_eq!(rows.len(), usize::from(zelk_sys::table::kind::COUNT));
        for (name, key, row) in rows {
            assert_eq!(key, row, "the key type of {name}");
        }
    }
}
