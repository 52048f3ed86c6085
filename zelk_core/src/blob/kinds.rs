//! The key and value types of blobs: the kind each one's blob records, and
//! how each reads its part of a record. Every read is checked and gives
//! the reason for bytes that are not a value of the type, so that no lookup
//! panics, whatever the bytes, and `check` can say what is wrong.

use core::fmt::Debug;
use core::hash::Hash;

use crate::fast::FastHash;
use crate::key_kinds::{kind, width};

mod sealed {
    pub trait Sealed {}
}

/// Why a part of a record is not a key or value of its type.
pub(crate) type Damage = &'static str;

const OUTSIDE: Damage = "zelk::blob: a damaged entry: a text or byte string outside its area";
const NOT_UTF8: Damage = "zelk::blob: a damaged entry: a text that is not UTF-8";
const NOT_OF_TYPE: Damage =
    "zelk::blob: a damaged entry: a `char`, `bool` or integer whose bytes are no value of its type";

/// The bytes of `part` at `at`, as an array of `W`.
#[inline(always)]
fn chunk<const W: usize>(part: &[u8]) -> Result<&[u8; W], Damage> {
    part.first_chunk::<W>().ok_or(NOT_OF_TYPE)
}

/// The slice that a part of a text or byte-string key or value names: its
/// offset and length, u32 each, into `area`.
#[inline(always)]
fn span<'a>(part: &[u8], area: &'a [u8]) -> Result<&'a [u8], Damage> {
    let pair = chunk::<8>(part)?;
    let start = u32::from_le_bytes([pair[0], pair[1], pair[2], pair[3]]) as usize;
    let len = u32::from_le_bytes([pair[4], pair[5], pair[6], pair[7]]) as usize;
    area.get(start..start.checked_add(len).ok_or(OUTSIDE)?)
        .ok_or(OUTSIDE)
}

/// A key type of [`Map`](super::Map) and [`Set`](super::Set): the key
/// types of the macros, each with the type that a lookup takes and the one
/// it gives back, which borrows text and bytes from the blob's bytes.
///
/// | Key type | Lookups take | Lookups and iteration give |
/// |---|---|---|
/// | `&'static str` | `&str` | `&str` |
/// | `&'static [u8]` | `&[u8]` | `&[u8]` |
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
    type Query: ?Sized + FastHash;
    /// What lookups and iteration give: the key, with text and bytes
    /// borrowed from the blob's bytes for `'a`.
    type Read<'a>: Copy + Eq + Hash + Debug;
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
    fn matches(query: &Self::Query, part: &[u8], area: &[u8]) -> bool;
    /// The key of `part`, or why its bytes are none.
    #[doc(hidden)]
    fn read<'a>(part: &'a [u8], area: &'a [u8]) -> Result<Self::Read<'a>, Damage>;
    /// The form a lookup takes of a key read from the blob.
    #[doc(hidden)]
    fn query<'k>(key: &'k Self::Read<'_>) -> &'k Self::Query;
}

/// A value type of [`Map`](super::Map): integers, `bool` and `char` are
/// given by value, text as `&str` and bytes as `&[u8]`, which borrow from
/// the blob's bytes (for a `static`, `&'static`). `()` is the value of a
/// [`Set`](super::Set)'s entries.
///
/// ```
/// use zelk::blob::{Map, Value};
///
/// fn value_of<V: Value>(map: &Map<u32, V>, key: u32) -> Option<V::Read<'_>> {
///     map.get(&key)
/// }
/// # let _ = value_of::<&str>;
/// ```
pub trait Value: sealed::Sealed + Copy + 'static {
    /// What lookups and iteration give: the value, with text and bytes
    /// borrowed from the blob's bytes for `'a`.
    type Read<'a>: Copy + Eq + Hash + Debug;
    /// The kind, as the blob numbers it.
    #[doc(hidden)]
    const KIND: u8;
    /// The bytes of the value's part of a record.
    #[doc(hidden)]
    const WIDTH: usize;
    /// The value of `part`, or why its bytes are none.
    #[doc(hidden)]
    fn read<'a>(part: &'a [u8], area: &'a [u8]) -> Result<Self::Read<'a>, Damage>;
}

impl sealed::Sealed for () {}
/// The value of a set's entries, which takes no bytes.
impl Value for () {
    type Read<'a> = ();
    const KIND: u8 = super::header::NO_VALUE;
    const WIDTH: usize = 0;
    #[inline(always)]
    fn read<'a>(_: &'a [u8], _: &'a [u8]) -> Result<(), Damage> {
        Ok(())
    }
}

// Text and bytes: an offset and a length into their area, read as the
// same type whether a key or a value.
macro_rules! spans {
    ($($query:ty, $kind:expr, |$bytes:ident| $read:expr, |$q:ident| $query_bytes:expr;)*) => {$(
        impl sealed::Sealed for &'static $query {}
        impl Key for &'static $query {
            type Query = $query;
            type Read<'a> = &'a $query;
            const KIND: u8 = $kind;
            const WIDTH: usize = width($kind);
            #[inline(always)]
            fn matches($q: &$query, part: &[u8], area: &[u8]) -> bool {
                span(part, area).is_ok_and(|bytes| crate::eq::bytes_eq(bytes, $query_bytes))
            }
            #[inline]
            fn read<'a>(part: &'a [u8], area: &'a [u8]) -> Result<&'a $query, Damage> {
                <Self as Value>::read(part, area)
            }
            #[inline(always)]
            fn query<'k>(key: &'k &$query) -> &'k $query {
                key
            }
        }
        impl Value for &'static $query {
            type Read<'a> = &'a $query;
            const KIND: u8 = $kind;
            const WIDTH: usize = width($kind);
            #[inline(always)]
            fn read<'a>(part: &'a [u8], area: &'a [u8]) -> Result<&'a $query, Damage> {
                let $bytes = span(part, area)?;
                $read
            }
        }
    )*};
}

spans! {
    // The checked conversion, which costs the text's length.
    str, kind::STRING, |bytes| core::str::from_utf8(bytes).map_err(|_| NOT_UTF8), |q| q.as_bytes();
    [u8], kind::BYTE_STRING, |bytes| Ok(bytes), |q| q;
}

impl<const N: usize> sealed::Sealed for [u8; N] {}
/// Byte arrays are stored in the record itself, and looked up by any
/// `&[u8]`, as the hash makes no difference between the two.
impl<const N: usize> Key for [u8; N] {
    type Query = [u8];
    type Read<'a> = [u8; N];
    const KIND: u8 = kind::BYTE_STRING;
    const ARRAY: Option<usize> = Some(N);
    const WIDTH: usize = N;
    #[inline(always)]
    fn matches(query: &[u8], part: &[u8], _: &[u8]) -> bool {
        part.get(..N)
            .is_some_and(|bytes| crate::eq::bytes_eq(bytes, query))
    }
    #[inline]
    fn read<'a>(part: &'a [u8], _: &'a [u8]) -> Result<Self, Damage> {
        chunk::<N>(part).copied()
    }
    #[inline(always)]
    fn query(key: &Self) -> &[u8] {
        key
    }
}

// The fixed-width kinds: `char`, `bool` and the integers, stored in the
// record, read as the same type whether a key or a value.
macro_rules! scalars {
    ($($t:ty => $kind:expr, |$part:ident| $read:expr, |$q:ident, $p:ident| $matches:expr;)*) => {$(
        impl sealed::Sealed for $t {}
        impl Key for $t {
            type Query = $t;
            type Read<'a> = $t;
            const KIND: u8 = $kind;
            const WIDTH: usize = width($kind);
            #[inline(always)]
            #[allow(clippy::cast_lossless, clippy::cast_possible_wrap)]
            fn matches($q: &$t, $p: &[u8], _: &[u8]) -> bool {
                $matches
            }
            #[inline]
            fn read<'a>(part: &'a [u8], area: &'a [u8]) -> Result<$t, Damage> {
                <$t as Value>::read(part, area)
            }
            #[inline(always)]
            fn query(key: &$t) -> &$t {
                key
            }
        }
        impl Value for $t {
            type Read<'a> = $t;
            const KIND: u8 = $kind;
            const WIDTH: usize = width($kind);
            #[inline(always)]
            fn read<'a>($part: &'a [u8], _: &'a [u8]) -> Result<$t, Damage> {
                $read
            }
        }
    )*};
}

// The integers: little-endian at the width of the type, `isize` and
// `usize` at 8 bytes, as the hash takes them. A machine-word value that the
// target's width cannot hold reads as no value (a blob that has one is
// refused by `new` on such a target).
macro_rules! integers {
    ($($kind:ident = $code:literal, $name:literal, $width:literal, $t:ty, $wide:ty, $bits:ty;)*) => {$(
        // The row's width is the one the reads below take.
        const _: () = assert!(width(kind::$kind) == size_of::<$wide>());
        scalars! {
            $t => kind::$kind,
                |part| <$t>::try_from(<$wide>::from_le_bytes(*chunk::<{ size_of::<$wide>() }>(part)?))
                    .map_err(|_| NOT_OF_TYPE),
                |query, part| chunk::<{ size_of::<$wide>() }>(part)
                    .is_ok_and(|b| <$wide>::from_le_bytes(*b) == *query as $wide);
        }
    )*};
}

scalars! {
    char => kind::CHAR,
        |part| char::from_u32(u32::from_le_bytes(*chunk::<4>(part)?)).ok_or(NOT_OF_TYPE),
        |query, part| chunk::<4>(part).is_ok_and(|b| u32::from_le_bytes(*b) == u32::from(*query));
    bool => kind::BOOL,
        |part| match part.first() {
            Some(0) => Ok(false),
            Some(1) => Ok(true),
            _ => Err(NOT_OF_TYPE),
        },
        |query, part| part.first() == Some(&u8::from(*query));
}

crate::key_kinds::with_integer_kinds!(integers);
