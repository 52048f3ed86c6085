//! The hash contract with the macros: how a key becomes three 32-bit words,
//! and how those words and a displacement pair give a slot.

use crate::eq::bytes_eq;
use crate::sip::{sip13_bytes, sip13_short, sip13_u128, sip13_u64, SipHasher13};

/// A type whose values can be looked up in a zelk table.
///
/// `zelk_hash` feeds the value's encoding into the hash state. The encoding
/// is fixed, because the macros computed the table with it: text and byte
/// strings feed their bytes exactly (no length, no terminator), `char` its
/// scalar value as 4 little-endian bytes, integers their little-endian bytes
/// at full width (`isize` and `usize` always as 8 bytes), `bool` one byte (1 or
/// 0). No kind tag is fed, so a key and its borrowed forms hash alike: a
/// `[u8; N]`, a `[u8]` and a `str` with the same bytes give the same words.
///
/// A lookup type `Q` must feed the same bytes as the key type that borrows as
/// it, [`zelk_hash_one`](Self::zelk_hash_one) must give the words of those
/// bytes, and [`zelk_eq`](Self::zelk_eq) must agree with `==`; the
/// implementations here do. Lookups call the last two, the provided methods,
/// which this crate's implementations override with one-pass forms.
///
/// # Example
///
/// ```
/// use zelk::{hash, ZelkHash};
///
/// assert_eq!(hash("ab", 7), hash(&b"ab"[..], 7));
/// assert_eq!(hash(&'A', 7), hash(&65u32, 7));
/// assert_eq!(hash(&true, 7), hash(&1u8, 7));
///
/// let mut state = zelk::SipHasher13::new_with_keys(0, 7);
/// 256u16.zelk_hash(&mut state);
/// let mut bytes = zelk::SipHasher13::new_with_keys(0, 7);
/// bytes.write(&[0x00, 0x01]);
/// assert_eq!(state.finish128(), bytes.finish128());
/// ```
pub trait ZelkHash {
    /// Feeds this value's encoding into `state`.
    ///
    /// # Example
    ///
    /// ```
    /// use zelk::ZelkHash;
    ///
    /// let mut state = zelk::SipHasher13::new_with_keys(0, 7);
    /// "hello".zelk_hash(&mut state);
    /// let _ = state.finish128();
    /// ```
    fn zelk_hash(&self, state: &mut SipHasher13);

    /// The words of this value under the hash key `key`: the same as feeding
    /// [`zelk_hash`](Self::zelk_hash) into a fresh state, which is what the
    /// default does. The implementations of this crate hash the whole value
    /// at once instead, with no buffer: lookups call this.
    ///
    /// # Example
    ///
    /// ```
    /// use zelk::ZelkHash;
    ///
    /// assert_eq!(42u32.zelk_hash_one(7), zelk::hash(&42u32, 7));
    /// assert_eq!("png".zelk_hash_one(7), zelk::hash(&b"png"[..], 7));
    /// ```
    #[inline]
    #[must_use]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        let mut state = SipHasher13::new_with_keys(0, key);
        self.zelk_hash(&mut state);
        Hashes::from_halves(state.finish128())
    }

    /// Whether `self` equals `other`: the compare of a lookup, between the
    /// query and the one stored key that can equal it. The default is `==`;
    /// `str` and `[u8]` compare keys of up to 32 bytes inline, in whole
    /// words, instead of calling `memcmp`. An implementation must agree with
    /// `==`.
    ///
    /// # Example
    ///
    /// ```
    /// use zelk::ZelkHash;
    ///
    /// assert!("png".zelk_eq("png"));
    /// assert!(!"png".zelk_eq("pnG"));
    /// assert!(!7u8.zelk_eq(&8));
    /// ```
    #[inline(always)]
    #[must_use]
    fn zelk_eq(&self, other: &Self) -> bool
    where
        Self: PartialEq,
    {
        self == other
    }
}

impl ZelkHash for str {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self.as_bytes());
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        bytes_words(key, self.as_bytes())
    }

    #[inline(always)]
    fn zelk_eq(&self, other: &Self) -> bool {
        bytes_eq(self.as_bytes(), other.as_bytes())
    }
}

impl ZelkHash for [u8] {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self);
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        bytes_words(key, self)
    }

    #[inline(always)]
    fn zelk_eq(&self, other: &Self) -> bool {
        bytes_eq(self, other)
    }
}

impl<const N: usize> ZelkHash for [u8; N] {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self);
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        bytes_words(key, self)
    }
}

impl ZelkHash for char {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&u32::from(*self).to_le_bytes());
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        char_words(key, *self)
    }
}

impl ZelkHash for bool {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&[u8::from(*self)]);
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        bool_words(key, *self)
    }
}

// The integers: each feeds its bits, little-endian at its full width, and
// hashes them in one pass at that width. The tables were built on a 64-bit
// host, so machine-word keys are 8 bytes wide on every target. A signed
// value's bits are those of its two's complement.
macro_rules! integer_hashes {
    ($($kind:ident = $code:literal, $name:literal, $width:literal, $t:ty, $wide:ty, $bits:ty;)*) => {$(
        impl ZelkHash for $t {
            #[inline]
            #[allow(clippy::cast_lossless, clippy::cast_sign_loss)]
            fn zelk_hash(&self, state: &mut SipHasher13) {
                state.write(&(*self as $wide as $bits).to_le_bytes());
            }

            #[inline(always)]
            #[allow(clippy::cast_lossless, clippy::cast_sign_loss)]
            fn zelk_hash_one(&self, key: u64) -> Hashes {
                (*self as $wide as $bits).words(key)
            }
        }
    )*};
}

/// The one-pass words of a value of each width.
trait Words {
    fn words(self, key: u64) -> Hashes;
}

macro_rules! words {
    ($($bits:ty => $words:ident),* $(,)?) => {$(
        impl Words for $bits {
            #[inline(always)]
            fn words(self, key: u64) -> Hashes {
                $words(key, self)
            }
        }
    )*};
}

words! { u8 => u8_words, u16 => u16_words, u32 => u32_words, u64 => u64_words, u128 => u128_words }

crate::key_kinds::with_integer_kinds!(integer_hashes);

impl<T: ?Sized + ZelkHash> ZelkHash for &T {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        (**self).zelk_hash(state);
    }

    #[inline(always)]
    fn zelk_hash_one(&self, key: u64) -> Hashes {
        (**self).zelk_hash_one(key)
    }
}

// The words of each key type, as `const fn`s: the one-shot hashes above and
// the lookups in constant expressions both use them.

#[inline(always)]
pub(crate) const fn bytes_words(key: u64, bytes: &[u8]) -> Hashes {
    Hashes::from_halves(sip13_bytes(key, bytes))
}

#[inline(always)]
pub(crate) const fn char_words(key: u64, c: char) -> Hashes {
    u32_words(key, c as u32)
}

#[inline(always)]
pub(crate) const fn bool_words(key: u64, b: bool) -> Hashes {
    u8_words(key, b as u8)
}

#[inline(always)]
pub(crate) const fn u8_words(key: u64, v: u8) -> Hashes {
    Hashes::from_halves(sip13_short(key, v as u64, 1))
}

#[inline(always)]
pub(crate) const fn u16_words(key: u64, v: u16) -> Hashes {
    Hashes::from_halves(sip13_short(key, v as u64, 2))
}

#[inline(always)]
pub(crate) const fn u32_words(key: u64, v: u32) -> Hashes {
    Hashes::from_halves(sip13_short(key, v as u64, 4))
}

#[inline(always)]
pub(crate) const fn u64_words(key: u64, v: u64) -> Hashes {
    Hashes::from_halves(sip13_u64(key, v))
}

#[inline(always)]
pub(crate) const fn u128_words(key: u64, v: u128) -> Hashes {
    Hashes::from_halves(sip13_u128(key, v))
}

/// The three 32-bit words that a key gives under one hash key.
///
/// # Example
///
/// ```
/// let words: zelk::Hashes = zelk::hash("hello", 7);
/// assert_eq!(words, zelk::Hashes { selector: 58512639, factor: 1149591851, addend: 706890018 });
/// ```
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
pub struct Hashes {
    /// Chooses the key's bucket: bits 32 to 63 of the first half of the hash.
    pub selector: u32,
    /// Multiplies the bucket's first displacement: bits 0 to 31 of the first half.
    pub factor: u32,
    /// Added to the slot: bits 0 to 31 of the second half.
    pub addend: u32,
}

impl Hashes {
    /// Splits the two halves of the 128-bit hash into the words.
    #[inline(always)]
    #[allow(clippy::cast_possible_truncation)]
    const fn from_halves((h1, h2): (u64, u64)) -> Hashes {
        Hashes {
            selector: (h1 >> 32) as u32,
            factor: h1 as u32,
            addend: h2 as u32,
        }
    }
}

/// Hashes `value` under the hash key `key` with SipHash-1-3 (k0 = 0,
/// k1 = `key`, 128-bit output) and splits the result into its words.
///
/// # Example
///
/// ```
/// let words = zelk::hash(&'A', 7);
/// assert_eq!(words.selector, 1115111969);
/// assert_eq!(words, zelk::hash(&65i32, 7));
/// ```
#[inline]
#[must_use]
pub fn hash<T: ?Sized + ZelkHash>(value: &T, key: u64) -> Hashes {
    value.zelk_hash_one(key)
}

/// The slot arithmetic: `second + factor * first + addend`, wrapping in
/// 32 bits. The caller reduces it modulo the table length.
///
/// # Example
///
/// ```
/// assert_eq!(zelk::displace(0xFFFF_FFFF, 0, 2, 0), 0xFFFF_FFFE);
/// assert_eq!(zelk::displace(3, 4, 5, 6), 6 + 3 * 5 + 4);
/// ```
#[inline]
#[must_use]
pub const fn displace(factor: u32, addend: u32, first: u32, second: u32) -> u32 {
    second
        .wrapping_add(factor.wrapping_mul(first))
        .wrapping_add(addend)
}

/// The bucket of a key with selector `selector` among `buckets` buckets
/// under the fast hash: the high half of `selector * buckets`, no division.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn fast_bucket(selector: u32, buckets: u32) -> u32 {
    ((selector as u64 * buckets as u64) >> 32) as u32
}

/// The slot of a key with words `hashes` in a table with `disps` and `len`
/// slots, or `None` for a table with no slots or no buckets. The bucket is
/// the selector's remainder, or with `range_buckets` (the fast hash) the
/// high half of `selector * buckets`. A `const fn`, for the lookups in
/// constant expressions too.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn slot(
    hashes: Hashes,
    disps: &[(u32, u32)],
    len: usize,
    range_buckets: bool,
) -> Option<usize> {
    // Bucket and slot numbers are remainders of u32 values; a length that does
    // not fit in u32 cannot come from the generator.
    if disps.is_empty() || len == 0 || disps.len() > u32::MAX as usize || len > u32::MAX as usize {
        return None;
    }
    let buckets = disps.len() as u32;
    let bucket = if range_buckets {
        fast_bucket(hashes.selector, buckets)
    } else {
        hashes.selector % buckets
    };
    let (first, second) = disps[bucket as usize];
    Some((displace(hashes.factor, hashes.addend, first, second) % len as u32) as usize)
}

/// A hash of the items of `items` that does not depend on their order: the
/// wrapping sum of each item's own hash. The unordered tables' `Hash` impls
/// use it, so that tables equal as maps or sets hash alike.
pub(crate) fn unordered_hash<T: core::hash::Hash>(items: impl IntoIterator<Item = T>) -> u64 {
    items.into_iter().fold(0u64, |sum, item| {
        let mut state = SipHasher13::new_with_keys(0, 0);
        item.hash(&mut state);
        sum.wrapping_add(core::hash::Hasher::finish(&state))
    })
}
