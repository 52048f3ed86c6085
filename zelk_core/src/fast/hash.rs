//! The hash of the fast tables: a key's encoding read in whole words and
//! mixed by one 64 x 64 -> 128-bit multiplication for keys of up to 16
//! bytes, one more for each 16 bytes beyond. The words it gives are those
//! of [`Hashes`]; a table of this hash takes a key's bucket as the high half
//! of `selector * buckets` and its slot as the SipHash tables do.

use crate::eq::chunk;
use crate::hash::{Hashes, ZelkHash};
use crate::hashed::{Fast, HashedBy};

const SEED_MIX: u64 = 0x9E37_79B9_7F4A_7C15;
const BLOCK_MIX: u64 = 0xD6E8_FEB8_6659_FD93;
const LENGTH_MIX: u64 = 0xFF51_AFD7_ED55_8CCD;

/// The low and the high half of `a * b`.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
const fn multiply(a: u64, b: u64) -> (u64, u64) {
    let r = (a as u128) * (b as u128);
    (r as u64, (r >> 64) as u64)
}

/// The words from the two words `a` and `b` read from a key of `len` bytes
/// under the hash key `key`, with `state` the mixed hash key (and the
/// blocks before the last 16 bytes). Every key ends here. The length enters
/// rotating a word of the hash key: XORed in as a number, it would cancel
/// against the key's bytes (two keys whose words differ by their lengths'
/// difference would collide under every hash key); rotated by it, the hash
/// key decides, and another key separates them.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
const fn finish(key: u64, state: u64, a: u64, b: u64, len: usize) -> Hashes {
    let length_mix = (key ^ LENGTH_MIX).rotate_left((len % 64) as u32);
    let (lo, hi) = multiply(a ^ state, b ^ length_mix);
    let h = lo ^ hi;
    Hashes {
        selector: (h >> 32) as u32,
        factor: (lo >> 32) as u32,
        addend: h as u32,
    }
}

#[inline(always)]
const fn load8(bytes: &[u8], at: usize) -> u64 {
    u64::from_le_bytes(chunk(bytes, at))
}

#[inline(always)]
const fn load4(bytes: &[u8], at: usize) -> u64 {
    u32::from_le_bytes(chunk(bytes, at)) as u64
}

/// The fast words of `bytes` under the hash key `key`.
#[inline(always)]
pub(crate) const fn fast_bytes_words(key: u64, bytes: &[u8]) -> Hashes {
    let n = bytes.len();
    if n > 16 {
        return long_words(key, bytes);
    }
    let (a, b) = if n >= 8 {
        (load8(bytes, 0), load8(bytes, n - 8))
    } else if n >= 4 {
        (load4(bytes, 0), load4(bytes, n - 4))
    } else if n > 0 {
        // Both factors vary with the key, or the product is linear in it.
        let a = bytes[0] as u64 | (bytes[n / 2] as u64) << 8 | (bytes[n - 1] as u64) << 16;
        (a, a)
    } else {
        (0, 0)
    };
    finish(key, key ^ SEED_MIX, a, b, n)
}

/// Keys of more than 16 bytes: each 16-byte block but the last 16 bytes
/// folded into the state.
#[inline(always)]
const fn long_words(key: u64, bytes: &[u8]) -> Hashes {
    let n = bytes.len();
    let mut state = key ^ SEED_MIX;
    let mut at = 0;
    while n - at > 16 {
        let (lo, hi) = multiply(load8(bytes, at) ^ BLOCK_MIX, load8(bytes, at + 8) ^ state);
        state = lo ^ hi;
        at += 16;
    }
    finish(key, state, load8(bytes, n - 16), load8(bytes, n - 8), n)
}

/// The fast words of an integer of `width` bytes (1, 2, 4 or 8) whose
/// little-endian bytes are `v`'s low bytes: the same as
/// [`fast_bytes_words`] of those bytes, with the loads worked out.
#[inline(always)]
pub(crate) const fn fast_int_words(key: u64, v: u64, width: usize) -> Hashes {
    // 4 and 8 bytes are one word read twice; 1 and 2 bytes the first,
    // middle and last byte, also twice.
    let a = match width {
        1 => v | v << 8 | v << 16,
        2 => (v & 0xff) | (v >> 8) << 8 | (v >> 8) << 16,
        _ => v,
    };
    finish(key, key ^ SEED_MIX, a, a, width)
}

/// The fast words of a 16-byte integer.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn fast_u128_words(key: u64, v: u128) -> Hashes {
    finish(key, key ^ SEED_MIX, v as u64, (v >> 64) as u64, 16)
}

/// A type whose values can be looked up in a table of the fast hash
/// (`zelk::fast`): it gives the fast words of its encoding, the same bytes
/// that [`ZelkHash`] feeds.
///
/// A lookup type `Q` must give the words of the key type that borrows as
/// it; the implementations here do, for every key type of the macros and
/// its borrowed forms (`str`, `[u8]`, `[u8; N]`, references).
///
/// # Example
///
/// ```
/// use zelk::fast::{hash, FastHash};
///
/// assert_eq!(hash("ab", 7), hash(&b"ab"[..], 7));
/// assert_eq!(hash(&'A', 7), hash(&65u32, 7));
/// assert_eq!(hash(&true, 7), hash(&1u8, 7));
/// assert_eq!(256u16.fast_hash_one(7), hash(&[0u8, 1][..], 7));
/// ```
pub trait FastHash: ZelkHash {
    /// The fast words of this value under the hash key `key`.
    #[must_use]
    fn fast_hash_one(&self, key: u64) -> Hashes;
}

impl FastHash for str {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        fast_bytes_words(key, self.as_bytes())
    }
}

impl FastHash for [u8] {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        fast_bytes_words(key, self)
    }
}

impl<const N: usize> FastHash for [u8; N] {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        fast_bytes_words(key, self)
    }
}

impl FastHash for char {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        fast_int_words(key, u32::from(*self) as u64, 4)
    }
}

impl FastHash for bool {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        fast_int_words(key, u64::from(*self), 1)
    }
}

// The integers, from their rows (`key_kinds.rs`): each gives the words of
// its bits, little-endian at its full width, as the SipHash tables feed
// them; machine-word keys as 8 bytes on every target.
macro_rules! integer_fast_hashes {
    ($($kind:ident = $code:literal, $name:literal, $width:literal, $t:ty, $wide:ty, $bits:ty;)*) => {$(
        impl FastHash for $t {
            #[inline(always)]
            #[allow(clippy::cast_lossless, clippy::cast_sign_loss)]
            fn fast_hash_one(&self, key: u64) -> Hashes {
                (*self as $wide as $bits).fast_words(key)
            }
        }
    )*};
}

/// The fast words of an unsigned integer of each width.
trait FastWords {
    fn fast_words(self, key: u64) -> Hashes;
}

macro_rules! fast_words {
    ($($bits:ty),*) => {$(
        impl FastWords for $bits {
            #[inline(always)]
            fn fast_words(self, key: u64) -> Hashes {
                fast_int_words(key, u64::from(self), core::mem::size_of::<$bits>())
            }
        }
    )*};
}

fast_words!(u8, u16, u32, u64);

impl FastWords for u128 {
    #[inline(always)]
    fn fast_words(self, key: u64) -> Hashes {
        fast_u128_words(key, self)
    }
}

crate::key_kinds::with_integer_kinds!(integer_fast_hashes);

impl<T: ?Sized + FastHash> FastHash for &T {
    #[inline(always)]
    fn fast_hash_one(&self, key: u64) -> Hashes {
        (**self).fast_hash_one(key)
    }
}

/// The fast words of `value` under the hash key `key`: those of its
/// encoding, read in words and mixed by multiplication.
///
/// # Example
///
/// ```
/// let words = zelk::fast::hash("png", 7);
/// assert_eq!(words, zelk::fast::hash(&b"png"[..], 7));
/// assert_ne!(words, zelk::hash("png", 7));
/// ```
#[inline]
#[must_use]
pub fn hash<T: ?Sized + FastHash>(value: &T, key: u64) -> Hashes {
    value.fast_hash_one(key)
}

impl<T: ?Sized + FastHash> HashedBy<Fast> for T {
    #[inline(always)]
    fn words_by(&self, key: u64) -> Hashes {
        self.fast_hash_one(key)
    }
}
