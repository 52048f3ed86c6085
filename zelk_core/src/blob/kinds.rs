//! The key and value types of blobs: the kind each one's blob records, and
//! how each reads its part of a record. Every read is checked and gives
//! `None` for bytes that are not a value of the type, so that no lookup
//! panics, whatever the bytes.

use super::key_kinds::{kind, width};
use crate::ZelkHash;

mod sealed {
    pub trait Sealed {}
}

/// The bytes of `part` at `at`, as an array of `W`.
#[inline(always)]
fn chunk<const W: usize>(part: &[u8]) -> Option<&[u8; W]> {
    part.first_chunk::<W>()
}

/// The slice that a part of a text or byte-string key or value names: its
/// offset and length, u32 each, into `area`.
#[inline(always)]
fn span(part: &[u8], area: &'static [u8]) -> Option<&'static [u8]> {
    let pair = chunk::<8>(part)?;
    let start = u32::from_le_bytes([pair[0], pair[1], pair[2], pair[3]]) as usize;
    let len = u32::from_le_bytes([pair[4], pair[5], pair[6], pair[7]]) as usize;
    area.get(start..start.checked_add(len)?)
}

/// A key type of [`Map`](super::Map) and [`Set`](super::Set): the key
/// types of the macros, each with the type that a lookup takes.
///
/// | Key type | Lookups take | Iteration gives |
/// |---|---|---|
/// | `&'static str` | `&str` | `&'static str` |
/// | `&'static [u8]` | `&[u8]` | `&'static [u8]` |
/// | `[u8; N]` | `&[u8]` | `[u8; N]` |
/// | `char`, `bool`, the integers | `&Self` | `Self` |
///
/// The trait is sealed: these are the key types of `zelk_build::blob`.
///
/// ```
/// use zelk::blob::{Key, Set};
///
/// fn has<K: Key>(set: &Set<K>, key: &K::Query) -> bool {
///     set.contains(key)
/// }
/// # let _ = has::<u8>;
/// ```
pub trait Key: sealed::Sealed + Copy + 'static {
    /// The borrowed form that lookups take.
    type Query: ?Sized + ZelkHash;
    /// The kind, as the blob numbers it.
    #[doc(hidden)]
    const KIND: u8;
    /// N of `[u8; N]`.
    #[doc(hidden)]
    const ARRAY: Option<usize> = None;
    /// The bytes of the key's part of a record.
    #[doc(hidden)]
    const WIDTH: usize;
    /// Whether `part` (and `area`) hold the key `query`.
    #[doc(hidden)]
    fn matches(query: &Self::Query, part: &[u8], area: &'static [u8]) -> bool;
    /// The key of `part`, if its bytes are one.
    #[doc(hidden)]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self>;
}

/// A value type of [`Map`](super::Map): integers, `bool` and `char` are
/// given by value, text as `&'static str` and bytes as `&'static [u8]`,
/// which point into the blob.
///
/// ```
/// use zelk::blob::{Map, Value};
///
/// fn value_of<V: Value>(map: &Map<u32, V>, key: u32) -> Option<V> {
///     map.get(&key)
/// }
/// # let _ = value_of::<&str>;
/// ```
pub trait Value: sealed::Sealed + Copy + 'static {
    /// The kind, as the blob numbers it.
    #[doc(hidden)]
    const KIND: u8;
    /// The bytes of the value's part of a record.
    #[doc(hidden)]
    const WIDTH: usize;
    /// The value of `part`, if its bytes are one.
    #[doc(hidden)]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self>;
}

impl sealed::Sealed for &'static str {}
impl Key for &'static str {
    type Query = str;
    const KIND: u8 = kind::STRING;
    const WIDTH: usize = width(kind::STRING);
    #[inline(always)]
    fn matches(query: &str, part: &[u8], area: &'static [u8]) -> bool {
        span(part, area).is_some_and(|bytes| crate::eq::bytes_eq(bytes, query.as_bytes()))
    }
    #[inline]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        <Self as Value>::read(part, area)
    }
}
impl Value for &'static str {
    const KIND: u8 = kind::STRING;
    const WIDTH: usize = width(kind::STRING);
    /// The checked conversion, which costs the text's length.
    #[inline(always)]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        core::str::from_utf8(span(part, area)?).ok()
    }
}

impl sealed::Sealed for &'static [u8] {}
impl Key for &'static [u8] {
    type Query = [u8];
    const KIND: u8 = kind::BYTE_STRING;
    const WIDTH: usize = width(kind::BYTE_STRING);
    #[inline(always)]
    fn matches(query: &[u8], part: &[u8], area: &'static [u8]) -> bool {
        span(part, area).is_some_and(|bytes| crate::eq::bytes_eq(bytes, query))
    }
    #[inline]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        <Self as Value>::read(part, area)
    }
}
impl Value for &'static [u8] {
    const KIND: u8 = kind::BYTE_STRING;
    const WIDTH: usize = width(kind::BYTE_STRING);
    #[inline(always)]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        span(part, area)
    }
}

impl<const N: usize> sealed::Sealed for [u8; N] {}
/// Byte arrays are stored in the record itself, and looked up by any
/// `&[u8]`, as the hash makes no difference between the two.
impl<const N: usize> Key for [u8; N] {
    type Query = [u8];
    const KIND: u8 = kind::BYTE_STRING;
    const ARRAY: Option<usize> = Some(N);
    const WIDTH: usize = N;
    #[inline(always)]
    fn matches(query: &[u8], part: &[u8], _: &'static [u8]) -> bool {
        part.get(..N)
            .is_some_and(|bytes| crate::eq::bytes_eq(bytes, query))
    }
    #[inline]
    fn read(part: &[u8], _: &'static [u8]) -> Option<Self> {
        chunk::<N>(part).copied()
    }
}

impl sealed::Sealed for char {}
impl Key for char {
    type Query = char;
    const KIND: u8 = kind::CHAR;
    const WIDTH: usize = width(kind::CHAR);
    #[inline(always)]
    fn matches(query: &char, part: &[u8], _: &'static [u8]) -> bool {
        chunk::<4>(part).is_some_and(|b| u32::from_le_bytes(*b) == u32::from(*query))
    }
    #[inline]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        <Self as Value>::read(part, area)
    }
}
impl Value for char {
    const KIND: u8 = kind::CHAR;
    const WIDTH: usize = width(kind::CHAR);
    #[inline(always)]
    fn read(part: &[u8], _: &'static [u8]) -> Option<Self> {
        char::from_u32(u32::from_le_bytes(*chunk::<4>(part)?))
    }
}

impl sealed::Sealed for bool {}
impl Key for bool {
    type Query = bool;
    const KIND: u8 = kind::BOOL;
    const WIDTH: usize = width(kind::BOOL);
    #[inline(always)]
    fn matches(query: &bool, part: &[u8], _: &'static [u8]) -> bool {
        part.first() == Some(&u8::from(*query))
    }
    #[inline]
    fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
        <Self as Value>::read(part, area)
    }
}
impl Value for bool {
    const KIND: u8 = kind::BOOL;
    const WIDTH: usize = width(kind::BOOL);
    #[inline(always)]
    fn read(part: &[u8], _: &'static [u8]) -> Option<Self> {
        match part.first() {
            Some(0) => Some(false),
            Some(1) => Some(true),
            _ => None,
        }
    }
}

// The integers: little-endian at the width of the type, `isize` and
// `usize` at 8 bytes, as the hash takes them. A machine-word value that the
// target's width cannot hold reads as no value (a blob that has one is
// refused by `new` on such a target).
macro_rules! integers {
    ($($t:ty => $kind:ident as $wide:ty),* $(,)?) => {$(
        // The row's width is the one the reads below take.
        const _: () = assert!(width(kind::$kind) == size_of::<$wide>());
        impl sealed::Sealed for $t {}
        impl Key for $t {
            type Query = $t;
            const KIND: u8 = kind::$kind;
            const WIDTH: usize = width(kind::$kind);
            #[inline(always)]
            #[allow(clippy::cast_lossless, clippy::cast_possible_wrap)]
            fn matches(query: &$t, part: &[u8], _: &'static [u8]) -> bool {
                chunk::<{ size_of::<$wide>() }>(part)
                    .is_some_and(|b| <$wide>::from_le_bytes(*b) == *query as $wide)
            }
            #[inline]
            fn read(part: &[u8], area: &'static [u8]) -> Option<Self> {
                <$t as Value>::read(part, area)
            }
        }
        impl Value for $t {
            const KIND: u8 = kind::$kind;
            const WIDTH: usize = width(kind::$kind);
            #[inline(always)]
            fn read(part: &[u8], _: &'static [u8]) -> Option<Self> {
                <$t>::try_from(<$wide>::from_le_bytes(*chunk::<{ size_of::<$wide>() }>(part)?)).ok()
            }
        }
    )*};
}

integers! {
    i8 => I8 as i8, i16 => I16 as i16, i32 => I32 as i32, i64 => I64 as i64, i128 => I128 as i128,
    isize => ISIZE as i64,
    u8 => U8 as u8, u16 => U16 as u16, u32 => U32 as u32, u64 => U64 as u64, u128 => U128 as u128,
    usize => USIZE as u64,
}
