//! The hash contract with the macros: how a key becomes three 32-bit words,
//! and how those words and a displacement pair give a slot.

use crate::sip::SipHasher13;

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
/// it; the implementations here do.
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
}

impl ZelkHash for str {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self.as_bytes());
    }
}

impl ZelkHash for [u8] {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self);
    }
}

impl<const N: usize> ZelkHash for [u8; N] {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(self);
    }
}

impl ZelkHash for char {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&u32::from(*self).to_le_bytes());
    }
}

impl ZelkHash for bool {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&[u8::from(*self)]);
    }
}

macro_rules! integer_encodings {
    ($($ty:ty),*) => {$(
        impl ZelkHash for $ty {
            #[inline]
            fn zelk_hash(&self, state: &mut SipHasher13) {
                state.write(&self.to_le_bytes());
            }
        }
    )*};
}

integer_encodings!(i8, i16, i32, i64, i128, u8, u16, u32, u64, u128);

// The tables were built on a 64-bit host, so machine-word keys are 8 bytes
// wide on every target.
impl ZelkHash for isize {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&(*self as i64).to_le_bytes());
    }
}

impl ZelkHash for usize {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        state.write(&(*self as u64).to_le_bytes());
    }
}

impl<T: ?Sized + ZelkHash> ZelkHash for &T {
    #[inline]
    fn zelk_hash(&self, state: &mut SipHasher13) {
        (**self).zelk_hash(state);
    }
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
    let mut state = SipHasher13::new_with_keys(0, key);
    value.zelk_hash(&mut state);
    let (h1, h2) = state.finish128();
    Hashes {
        selector: (h1 >> 32) as u32,
        factor: h1 as u32,
        addend: h2 as u32,
    }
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
    second.wrapping_add(factor.wrapping_mul(first)).wrapping_add(addend)
}

/// The slot of a key with words `hashes` in a table with `disps` and `len`
/// slots, or `None` for a table with no slots or no buckets.
#[inline(always)]
pub(crate) fn slot(hashes: Hashes, disps: &[(u32, u32)], len: usize) -> Option<usize> {
    // Bucket and slot numbers are remainders of u32 values; a length that does
    // not fit in u32 cannot come from the generator.
    let buckets = u32::try_from(disps.len()).ok().filter(|&n| n != 0)?;
    let slots = u32::try_from(len).ok().filter(|&n| n != 0)?;
    let &(first, second) = disps.get((hashes.selector % buckets) as usize)?;
    Some((displace(hashes.factor, hashes.addend, first, second) % slots) as usize)
}
