//! SipHash with 128-bit output, generic over its round counts.
//!
//! The tables use SipHash-1-3; the round counts are parameters so that the
//! same code can be checked against the published SipHash-2-4 vectors.

/// A streaming SipHash state with 128-bit output, `C` compression rounds per
/// block and `D` finalisation rounds.
///
/// Only the concatenation of the bytes written matters: writing `b"ab"` and
/// then `b"c"` gives the same result as writing `b"abc"` at once. Tables use
/// [`SipHasher13`]; [`hash`](crate::hash) is the usual way in.
///
/// # Example
///
/// ```
/// let mut whole = zelk::SipHasher13::new_with_keys(0, 7);
/// whole.write(b"abc");
/// let mut parts = zelk::SipHasher13::new_with_keys(0, 7);
/// parts.write(b"ab");
/// parts.write(b"c");
/// assert_eq!(whole.finish128(), parts.finish128());
/// ```
#[derive(Clone, Debug)]
pub struct SipHasher<const C: usize, const D: usize> {
    v0: u64,
    v1: u64,
    v2: u64,
    v3: u64,
    /// Bytes not yet compressed, little-endian in the low `ntail` bytes.
    tail: u64,
    ntail: usize,
    /// Total bytes written; only its low byte enters the hash.
    length: usize,
}

/// SipHash-1-3 with 128-bit output: the hash of the zelk tables.
///
/// # Example
///
/// ```
/// let mut state = zelk::SipHasher13::new_with_keys(0, 7);
/// state.write(b"a");
/// let (h1, h2) = state.finish128();
/// let words = zelk::hash("a", 7);
/// assert_eq!(words.selector, (h1 >> 32) as u32);
/// assert_eq!(words.factor, h1 as u32);
/// assert_eq!(words.addend, h2 as u32);
/// ```
pub type SipHasher13 = SipHasher<1, 3>;

impl<const C: usize, const D: usize> SipHasher<C, D> {
    /// Starts a state with the two 64-bit key words `k0` and `k1` (the
    /// reference's 16 key bytes are `k0` then `k1`, each little-endian).
    ///
    /// # Example
    ///
    /// ```
    /// let mut state = zelk::SipHasher::<2, 4>::new_with_keys(0, 0);
    /// state.write(&[]);
    /// let (h1, h2) = state.finish128();
    /// assert_ne!(h1, h2);
    /// ```
    #[inline]
    #[must_use]
    pub const fn new_with_keys(k0: u64, k1: u64) -> Self {
        SipHasher {
            v0: k0 ^ 0x736f_6d65_7073_6575,
            // 0xee marks the 128-bit output variant.
            v1: k1 ^ 0x646f_7261_6e64_6f6d ^ 0xee,
            v2: k0 ^ 0x6c79_6765_6e65_7261,
            v3: k1 ^ 0x7465_6462_7974_6573,
            tail: 0,
            ntail: 0,
            length: 0,
        }
    }

    /// Feeds bytes into the state.
    ///
    /// # Example
    ///
    /// ```
    /// let mut state = zelk::SipHasher13::new_with_keys(0, 1);
    /// state.write("é".as_bytes());
    /// let _ = state.finish128();
    /// ```
    #[inline]
    pub fn write(&mut self, msg: &[u8]) {
        self.length = self.length.wrapping_add(msg.len());
        let mut rest = msg;
        if self.ntail != 0 {
            let needed = 8 - self.ntail;
            let fill = if rest.len() < needed { rest.len() } else { needed };
            self.tail |= load_partial(&rest[..fill]) << (8 * self.ntail);
            if fill < needed {
                self.ntail += fill;
                return;
            }
            let block = self.tail;
            self.compress(block);
            rest = &rest[fill..];
        }
        let mut blocks = rest.chunks_exact(8);
        for block in &mut blocks {
            let mut word = [0u8; 8];
            word.copy_from_slice(block);
            self.compress(u64::from_le_bytes(word));
        }
        let remainder = blocks.remainder();
        self.tail = load_partial(remainder);
        self.ntail = remainder.len();
    }

    /// Finishes the hash and returns its two 64-bit halves `(h1, h2)`: the
    /// reference's 16 output bytes are `h1` then `h2`, each little-endian.
    ///
    /// # Example
    ///
    /// ```
    /// let state = zelk::SipHasher13::new_with_keys(0, 0);
    /// let (h1, h2) = state.finish128();
    /// assert_eq!((h1, h2), (0x2134935d61d9b40d, 0xb91c5ed031fb3303));
    /// ```
    #[inline]
    #[must_use]
    pub fn finish128(&self) -> (u64, u64) {
        let mut s = self.clone();
        let last = ((self.length as u64) << 56) | self.tail;
        s.compress(last);
        s.v2 ^= 0xee;
        s.rounds(D);
        let h1 = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
        s.v1 ^= 0xdd;
        s.rounds(D);
        let h2 = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
        (h1, h2)
    }

    #[inline(always)]
    fn compress(&mut self, m: u64) {
        self.v3 ^= m;
        self.rounds(C);
        self.v0 ^= m;
    }

    #[inline(always)]
    fn rounds(&mut self, count: usize) {
        for _ in 0..count {
            self.v0 = self.v0.wrapping_add(self.v1);
            self.v1 = self.v1.rotate_left(13);
            self.v1 ^= self.v0;
            self.v0 = self.v0.rotate_left(32);
            self.v2 = self.v2.wrapping_add(self.v3);
            self.v3 = self.v3.rotate_left(16);
            self.v3 ^= self.v2;
            self.v0 = self.v0.wrapping_add(self.v3);
            self.v3 = self.v3.rotate_left(21);
            self.v3 ^= self.v0;
            self.v2 = self.v2.wrapping_add(self.v1);
            self.v1 = self.v1.rotate_left(17);
            self.v1 ^= self.v2;
            self.v2 = self.v2.rotate_left(32);
        }
    }
}

/// Reads fewer than 8 bytes as a little-endian number with at most three
/// loads and no byte loop: overlapping loads set the shared bytes twice, to
/// the same value.
#[inline(always)]
fn load_partial(bytes: &[u8]) -> u64 {
    debug_assert!(bytes.len() < 8);
    let n = bytes.len();
    if n >= 4 {
        let lo = u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]]);
        let hi = u32::from_le_bytes([bytes[n - 4], bytes[n - 3], bytes[n - 2], bytes[n - 1]]);
        u64::from(lo) | (u64::from(hi) << (8 * (n - 4)))
    } else if n > 0 {
        u64::from(bytes[0]) | (u64::from(bytes[n / 2]) << (8 * (n / 2))) | (u64::from(bytes[n - 1]) << (8 * (n - 1)))
    } else {
        0
    }
}
