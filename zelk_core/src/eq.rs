//! The key compare of a lookup: byte strings compared in whole words.
//!
//! A lookup compares the query with the one stored key that can equal it.
//! For text and byte strings, slice equality compares the lengths and then
//! calls `memcmp`, a call through the PLT whose own dispatch on the length
//! costs more than the compare of a short key. Here keys of up to 32 bytes
//! are compared inline, with two loads per side that may overlap (as the
//! hash reads its last block), and the results combined without a branch.
//! Each width covers the lengths up to twice its own (4 to 8 bytes with two
//! 4-byte loads, 9 to 16 with two 8-byte loads, 17 to 32 with two 16-byte
//! loads), so that keys of 4 to 8 bytes, common in tables of names, take
//! one path.

/// Whether `a` and `b` hold the same bytes. A `const fn`, for the lookups
/// in constant expressions too.
#[inline(always)]
#[allow(clippy::needless_bitwise_bool)]
pub(crate) const fn bytes_eq(a: &[u8], b: &[u8]) -> bool {
    let n = a.len();
    if n != b.len() {
        return false;
    }
    if n < 4 {
        // 0 to 3 bytes: the first, middle and last byte cover them.
        return n == 0 || (a[0] == b[0]) & (a[n / 2] == b[n / 2]) & (a[n - 1] == b[n - 1]);
    }
    if n <= 8 {
        return ((load4(a, 0) ^ load4(b, 0)) | (load4(a, n - 4) ^ load4(b, n - 4))) == 0;
    }
    if n <= 16 {
        return ((load8(a, 0) ^ load8(b, 0)) | (load8(a, n - 8) ^ load8(b, n - 8))) == 0;
    }
    if n <= 32 {
        return ((load16(a, 0) ^ load16(b, 0)) | (load16(a, n - 16) ^ load16(b, n - 16))) == 0;
    }
    // Longer keys: 16 bytes at a time, then the last 16 (overlapping).
    let mut at = 0;
    while at + 16 < n {
        if load16(a, at) != load16(b, at) {
            return false;
        }
        at += 16;
    }
    load16(a, n - 16) == load16(b, n - 16)
}

/// The `N` bytes of `bytes` at `at`, or zeros past its end. Checked, so
/// that no panic path is left in a lookup: every caller reads within the
/// key. The key compare here and the fast hash read their words with it.
#[inline(always)]
pub(crate) const fn chunk<const N: usize>(bytes: &[u8], at: usize) -> [u8; N] {
    let Some((_, rest)) = bytes.split_at_checked(at) else {
        return [0; N];
    };
    match rest.first_chunk::<N>() {
        Some(word) => *word,
        None => [0; N],
    }
}

#[inline(always)]
const fn load4(bytes: &[u8], at: usize) -> u32 {
    u32::from_ne_bytes(chunk(bytes, at))
}

#[inline(always)]
const fn load8(bytes: &[u8], at: usize) -> u64 {
    u64::from_ne_bytes(chunk(bytes, at))
}

#[inline(always)]
const fn load16(bytes: &[u8], at: usize) -> u128 {
    u128::from_ne_bytes(chunk(bytes, at))
}
