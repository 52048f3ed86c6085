//! SipHash with 128-bit output, generic over its round counts: a streaming
//! state, and the one-shot forms that lookups use.
//!
//! The tables use SipHash-1-3; the round counts are parameters so that the
//! same code can be checked against the published SipHash-2-4 vectors.
//!
//! A lookup hashes one key whose length it knows, so it needs none of the
//! streaming state's buffer: [`sip13_bytes`] reads whole 8-byte blocks
//! straight from the key and its last 0 to 7 bytes with at most two loads,
//! and the fixed-width forms build their blocks from the value itself. All
//! of them are `const fn`, which is what makes lookups in constant
//! expressions possible; the optimiser compiles them as any other code.

/// The four words of a SipHash state.
#[derive(Clone, Copy, Debug)]
struct State {
    v0: u64,
    v1: u64,
    v2: u64,
    v3: u64,
}

impl State {
    #[inline(always)]
    const fn new(k0: u64, k1: u64) -> State {
        State {
            v0: k0 ^ 0x736f_6d65_7073_6575,
            // 0xee marks the 128-bit output variant.
            v1: k1 ^ 0x646f_7261_6e64_6f6d ^ 0xee,
            v2: k0 ^ 0x6c79_6765_6e65_7261,
            v3: k1 ^ 0x7465_6462_7974_6573,
        }
    }

    #[inline(always)]
    const fn round(&mut self) {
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

    #[inline(always)]
    const fn rounds(&mut self, count: usize) {
        let mut i = 0;
        while i < count {
            self.round();
            i += 1;
        }
    }

    #[inline(always)]
    const fn compress(&mut self, rounds: usize, m: u64) {
        self.v3 ^= m;
        self.rounds(rounds);
        self.v0 ^= m;
    }

    /// Compresses the last block `last` (remaining bytes and length byte)
    /// and returns the two output halves.
    #[inline(always)]
    const fn finish(mut self, c: usize, d: usize, last: u64) -> (u64, u64) {
        self.compress(c, last);
        self.v2 ^= 0xee;
        self.rounds(d);
        let h1 = self.v0 ^ self.v1 ^ self.v2 ^ self.v3;
        self.v1 ^= 0xdd;
        self.rounds(d);
        let h2 = self.v0 ^ self.v1 ^ self.v2 ^ self.v3;
        (h1, h2)
    }
}

/// SipHash-1-3 (k0 = 0, k1 = `key`) of `bytes`, in one pass with no copy.
#[inline(always)]
pub(crate) const fn sip13_bytes(key: u64, bytes: &[u8]) -> (u64, u64) {
    let mut s = State::new(0, key);
    let mut rest = bytes;
    while let Some((block, tail)) = rest.split_first_chunk::<8>() {
        s.compress(1, u64::from_le_bytes(*block));
        rest = tail;
    }
    let last = if bytes.len() >= 8 {
        load_end(bytes, rest.len())
    } else {
        load_partial(rest)
    };
    s.finish(1, 3, last | ((bytes.len() as u64) << 56))
}

/// SipHash-1-3 (k0 = 0, k1 = `key`) of the `len` < 8 low bytes of `word`,
/// which must be zero above them.
#[inline(always)]
pub(crate) const fn sip13_short(key: u64, word: u64, len: u8) -> (u64, u64) {
    State::new(0, key).finish(1, 3, word | ((len as u64) << 56))
}

/// SipHash-1-3 (k0 = 0, k1 = `key`) of the 8 little-endian bytes of `word`.
#[inline(always)]
pub(crate) const fn sip13_u64(key: u64, word: u64) -> (u64, u64) {
    let mut s = State::new(0, key);
    s.compress(1, word);
    s.finish(1, 3, 8 << 56)
}

/// SipHash-1-3 (k0 = 0, k1 = `key`) of the 16 little-endian bytes of `word`.
#[inline(always)]
#[allow(clippy::cast_possible_truncation)]
pub(crate) const fn sip13_u128(key: u64, word: u128) -> (u64, u64) {
    let mut s = State::new(0, key);
    s.compress(1, word as u64);
    s.compress(1, (word >> 64) as u64);
    s.finish(1, 3, 16 << 56)
}

/// The last `n` < 8 bytes of `bytes`, which holds at least 8, as a
/// little-endian number: one load of the last 8 bytes, shifted down. The
/// shift is taken in two steps so that `n` = 0 gives 0 without a branch.
#[inline(always)]
const fn load_end(bytes: &[u8], n: usize) -> u64 {
    match bytes.last_chunk::<8>() {
        Some(word) => (u64::from_le_bytes(*word) >> 8) >> (56 - 8 * n),
        None => 0,
    }
}

/// Reads fewer than 8 bytes as a little-endian number with at most three
/// loads and no byte loop: overlapping loads set the shared bytes twice, to
/// the same value.
#[inline(always)]
const fn load_partial(bytes: &[u8]) -> u64 {
    let n = bytes.len();
    if n >= 4 {
        let lo = u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]]);
        let hi = u32::from_le_bytes([bytes[n - 4], bytes[n - 3], bytes[n - 2], bytes[n - 1]]);
        lo as u64 | ((hi as u64) << (8 * (n - 4)))
    } else if n > 0 {
        bytes[0] as u64
            | ((bytes[n / 2] as u64) << (8 * (n / 2)))
            | ((bytes[n - 1] as u64) << (8 * (n - 1)))
    } else {
        0
    }
}

/// A streaming SipHash state with 128-bit output, `C` compression rounds per
/// block and `D` finalisation rounds.
///
/// Only the concatenation of the bytes written matters: writing `b"ab"` and
/// then `b"c"` gives the same result as writing `b"abc"` at once. Tables use
/// [`SipHasher13`]; [`hash`](crate::hash) is the usual way in, and it does
/// not go through this state for the key types of the tables: it hashes the
/// whole key at once (see [`ZelkHash::zelk_hash_one`](crate::ZelkHash::zelk_hash_one)).
///
/// It is also a [`core::hash::Hasher`], whose `finish` is the first half of
/// the 128-bit output. That interface feeds the bytes of std's `Hash`
/// encoding (lengths, prefixes), not zelk's, so it does not give a key's
/// table hash; it is what the tables' own `Hash` impls use.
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
    state: State,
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
            state: State::new(k0, k1),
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
            let fill = if rest.len() < needed {
                rest.len()
            } else {
                needed
            };
            self.tail |= load_partial(&rest[..fill]) << (8 * self.ntail);
            if fill < needed {
                self.ntail += fill;
                return;
            }
            self.state.compress(C, self.tail);
            rest = &rest[fill..];
        }
        while let Some((block, tail)) = rest.split_first_chunk::<8>() {
            self.state.compress(C, u64::from_le_bytes(*block));
            rest = tail;
        }
        self.tail = load_partial(rest);
        self.ntail = rest.len();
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
        self.state
            .finish(C, D, ((self.length as u64) << 56) | self.tail)
    }
}

impl<const C: usize, const D: usize> core::hash::Hasher for SipHasher<C, D> {
    /// The first half of [`finish128`](SipHasher::finish128).
    #[inline]
    fn finish(&self) -> u64 {
        self.finish128().0
    }

    #[inline]
    fn write(&mut self, bytes: &[u8]) {
        SipHasher::write(self, bytes);
    }
}
