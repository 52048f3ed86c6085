//! `blob::Set`: a set read in place from a blob.

use core::fmt;
use core::marker::PhantomData;

use super::header::{self, Expected, Layout};
use super::{candidate, record, Error, Key};

/// A static set read in place from the bytes of a blob that
/// `zelk_build::blob::SetBuilder` writes: the table of `zelk_set!` over the
/// same keys, for sets too large to compile as source.
///
/// A crate includes the blob that its build script wrote:
///
/// ```ignore
/// static WORDS: zelk::blob::Set<&str> =
///     zelk::blob::Set::new(include_bytes!(concat!(env!("OUT_DIR"), "/words.zelk")));
/// ```
///
/// Here the blob is built at hand, as the build script would build it:
///
/// ```
/// let primes: zelk_build::blob::SetBuilder<u64> = [2, 3, 5, 7, 11].into_iter().collect();
/// let primes = zelk::blob::Set::<u64>::new(primes.build()?.into_bytes().leak());
///
/// assert!(primes.contains(&7));
/// assert!(!primes.contains(&9));
/// assert_eq!(primes.iter().sum::<u64>(), 28);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub struct Set<K> {
    layout: Layout,
    types: PhantomData<fn() -> K>,
}

impl<K: Key> Set<K> {
    const EXPECTED: Expected = Expected {
        shape: header::SHAPE_SET,
        key_kind: K::KIND,
        key_array: K::ARRAY,
        value_kind: header::NO_VALUE,
        record: K::WIDTH,
    };

    /// The set of the blob `bytes`. Its header is checked against the set's
    /// type (see [What `new` checks](super#what-new-checks)).
    ///
    /// # Panics
    ///
    /// When the bytes are not the blob of a set of this type, with the
    /// message of the [`Error`]; in a `static` or `const`, this is a compile
    /// error.
    ///
    /// ```compile_fail
    /// // error[E0080]: evaluation panicked: zelk::blob: truncated: the bytes end before the table does
    /// static S: zelk::blob::Set<u64> = zelk::blob::Set::new(b"\x89ZLK\r\n\x1a\n\x01\x00");
    /// ```
    #[must_use]
    pub const fn new(bytes: &'static [u8]) -> Self {
        match Self::try_new(bytes) {
            Ok(set) => set,
            Err(error) => panic!("{}", error.message()),
        }
    }

    /// The set of the blob `bytes`, or why they are not the blob of a set
    /// of this type.
    ///
    /// # Errors
    ///
    /// The [`Error`] that [`new`](Self::new) panics with.
    ///
    /// ```
    /// use zelk::blob::{ErrorKind, Set};
    ///
    /// let letters: zelk_build::blob::SetBuilder<char> = ['a', 'b'].into_iter().collect();
    /// let bytes: &'static [u8] = letters.build()?.into_bytes().leak();
    /// assert!(Set::<char>::try_new(bytes).is_ok());
    /// assert_eq!(Set::<u32>::try_new(bytes).unwrap_err().kind(), ErrorKind::KeyKind);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub const fn try_new(bytes: &'static [u8]) -> Result<Self, Error> {
        match header::parse(bytes, &Self::EXPECTED) {
            Ok(layout) => Ok(Set {
                layout,
                types: PhantomData,
            }),
            Err(error) => Err(error),
        }
    }

    /// Whether the set holds `key`.
    ///
    /// ```
    /// let exts: zelk_build::blob::SetBuilder<&str> = ["exe", "bat"].into_iter().collect();
    /// let exts = zelk::blob::Set::<&str>::new(exts.build()?.into_bytes().leak());
    /// assert!(exts.contains("bat"));
    /// assert!(!exts.contains("com"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline(always)]
    pub fn contains(&self, key: &K::Query) -> bool {
        candidate(&self.layout, key, K::WIDTH)
            .is_some_and(|rec| K::matches(key, rec, self.layout.key_bytes))
    }

    /// An iterator over the keys, in the table's slot order.
    ///
    /// ```
    /// let magic: zelk_build::blob::SetBuilder<[u8; 4]> = [*b"%PDF", *b"GIF8"].into_iter().collect();
    /// let magic = zelk::blob::Set::<[u8; 4]>::new(magic.build()?.into_bytes().leak());
    /// let mut keys: Vec<[u8; 4]> = magic.iter().collect();
    /// keys.sort();
    /// assert_eq!(keys, [*b"%PDF", *b"GIF8"]);
    /// assert!(magic.contains(b"GIF8"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn iter(&self) -> SetIter<K> {
        SetIter {
            layout: self.layout,
            slot: 0,
            types: PhantomData,
        }
    }
}

impl<K> Set<K> {
    /// The number of keys.
    ///
    /// ```
    /// let bits: zelk_build::blob::SetBuilder<bool> = [true, false].into_iter().collect();
    /// let bits = zelk::blob::Set::<bool>::new(bits.build()?.into_bytes().leak());
    /// assert_eq!(bits.len(), 2);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub const fn len(&self) -> usize {
        self.layout.len as usize
    }

    /// Whether the set has no keys.
    ///
    /// ```
    /// let none = zelk_build::blob::SetBuilder::<i8>::new();
    /// let none = zelk::blob::Set::<i8>::new(none.build()?.into_bytes().leak());
    /// assert!(none.is_empty());
    /// assert!(!none.contains(&0));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub const fn is_empty(&self) -> bool {
        self.layout.len == 0
    }
}

/// The empty set.
///
/// ```
/// let empty: zelk::blob::Set<&str> = Default::default();
/// assert!(!empty.contains("a"));
/// ```
impl<K> Default for Set<K> {
    fn default() -> Self {
        Set {
            layout: Layout::EMPTY,
            types: PhantomData,
        }
    }
}

impl<K> Clone for Set<K> {
    fn clone(&self) -> Self {
        *self
    }
}

impl<K> Copy for Set<K> {}

/// The keys, in the table's slot order.
///
/// ```
/// let empty: zelk::blob::Set<u16> = Default::default();
/// assert_eq!(empty.into_iter().count(), 0);
/// ```
impl<K: Key> IntoIterator for Set<K> {
    type Item = K;
    type IntoIter = SetIter<K>;

    fn into_iter(self) -> SetIter<K> {
        self.iter()
    }
}

impl<K: Key> IntoIterator for &Set<K> {
    type Item = K;
    type IntoIter = SetIter<K>;

    fn into_iter(self) -> SetIter<K> {
        self.iter()
    }
}

impl<K: Key + fmt::Debug> fmt::Debug for Set<K> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// The keys of a [`Set`], in its slot order.
///
/// ```
/// let empty: zelk::blob::Set<u8> = Default::default();
/// assert_eq!(empty.iter().next(), None);
/// ```
pub struct SetIter<K> {
    layout: Layout,
    slot: usize,
    types: PhantomData<fn() -> K>,
}

impl<K: Key> Iterator for SetIter<K> {
    type Item = K;

    fn next(&mut self) -> Option<K> {
        while self.slot < self.layout.len as usize {
            let rec = record(&self.layout, self.slot, K::WIDTH);
            self.slot += 1;
            if let Some(key) = rec.and_then(|r| K::read(r, self.layout.key_bytes)) {
                return Some(key);
            }
        }
        None
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (
            0,
            Some((self.layout.len as usize).saturating_sub(self.slot)),
        )
    }
}

impl<K> Clone for SetIter<K> {
    fn clone(&self) -> Self {
        SetIter {
            layout: self.layout,
            slot: self.slot,
            types: PhantomData,
        }
    }
}

impl<K> fmt::Debug for SetIter<K> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("SetIter").field("slot", &self.slot).finish()
    }
}
