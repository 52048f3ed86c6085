//! `blob::Set` and `blob::OrderedSet`: the maps of their keys to `()`.

use core::fmt;
use core::hash::{Hash, Hasher};
use core::iter::FusedIterator;

use super::header;
use super::map::{Iter, Map};
use super::table::{InsertionOrder, Order, SlotOrder};
use super::{Error, Key};

/// A set read in place from the bytes of a blob that
/// `zelk_build::blob::SetBuilder` writes: the table of `zelk_set!` over the
/// same keys, for sets too large to compile as source. It is a
/// [`Map`] of its keys to `()`, with the bytes `B` and the order `O` of a
/// map.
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
pub struct Set<K, B = &'static [u8], O: Order = SlotOrder> {
    map: Map<K, (), B, O>,
}

/// A set read in place from a blob that
/// `zelk_build::blob::OrderedSetBuilder` writes: the table of
/// `zelk_ordered_set!` over the same keys, which keeps the order of adding,
/// with the positions of `zelk::OrderedSet`.
///
/// ```
/// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build", "test"].into_iter().collect();
/// let steps = zelk::blob::OrderedSet::<&str>::new(steps.build()?.into_bytes().leak());
/// assert_eq!(steps.iter().collect::<Vec<_>>(), ["fetch", "build", "test"]);
/// assert_eq!(steps.get_index_of("test"), Some(2));
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type OrderedSet<K, B = &'static [u8]> = Set<K, B, InsertionOrder>;

impl<K: Key, O: Order> Set<K, &'static [u8], O> {
    /// The set of the blob `bytes`. Its header is checked against the set's
    /// type (see [What `new` checks](super#what-new-checks)); the entries
    /// are checked by [`check`](Self::check).
    ///
    /// # Panics
    ///
    /// When the bytes are not the blob of a set of this type, with the
    /// message of the [`Error`]; in a `static` or `const`, this is a compile
    /// error.
    ///
    /// ```compile_fail
    /// // error[E0080]: evaluation panicked: zelk::blob: truncated: the bytes end before the table does
    /// static S: zelk::blob::Set<u64> = zelk::blob::Set::new(b"\x89ZLK\r\n\x1a\n\x02\x00");
    /// ```
    #[must_use]
    pub const fn new(bytes: &'static [u8]) -> Self {
        match Self::try_new(bytes) {
            Ok(set) => set,
            // Panicking here, not in a helper, keeps the compile error's
            // notes to this call.
            Err(error) => panic!("{}", error.sentence(&mut [0; header::SENTENCE])),
        }
    }

    /// The set of the blob `bytes`, or why they are not the blob of a set
    /// of this type: the checks of [`new`](Self::new), of the header only.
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
        match Map::try_new(bytes) {
            Ok(map) => Ok(Set { map }),
            Err(error) => Err(error),
        }
    }
}

impl<K: Key, B: AsRef<[u8]>, O: Order> Set<K, B, O> {
    /// The set of the blob `bytes`, read at run time, with every key
    /// checked, as [`Map::from_bytes`] does.
    ///
    /// # Errors
    ///
    /// The [`Error`] of the header's checks or of the first key that fails.
    ///
    /// ```
    /// let words: zelk_build::blob::SetBuilder<&str> = ["alpha", "beta"].into_iter().collect();
    /// let bytes: Vec<u8> = words.build()?.into_bytes(); // or std::fs::read(path)?
    /// let words = zelk::blob::Set::<&str, Vec<u8>>::from_bytes(bytes)?;
    /// assert!(words.contains("beta"));
    /// let truncated = zelk::blob::Set::<&str, &[u8]>::from_bytes(&words.as_bytes()[..60]);
    /// assert_eq!(truncated.unwrap_err().kind(), zelk::blob::ErrorKind::Truncated);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    pub fn from_bytes(bytes: B) -> Result<Self, Error> {
        Ok(Set {
            map: Map::from_bytes(bytes)?,
        })
    }

    /// Checks every key, as [`Map::check`] does.
    ///
    /// # Errors
    ///
    /// The [`Error`] of the first key that fails.
    ///
    /// ```
    /// let bits: zelk_build::blob::SetBuilder<bool> = [true, false].into_iter().collect();
    /// let bits = zelk::blob::Set::<bool>::new(bits.build()?.into_bytes().leak());
    /// assert_eq!(bits.check(), Ok(()));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn check(&self) -> Result<(), Error> {
        self.map.check()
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
        self.map.contains_key(key)
    }

    /// The stored key equal to `key`, if the set holds it.
    ///
    /// ```
    /// let exts: zelk_build::blob::SetBuilder<&str> = ["exe", "bat"].into_iter().collect();
    /// let exts = zelk::blob::Set::<&str>::new(exts.build()?.into_bytes().leak());
    /// let query = String::from("exe");
    /// let stored: &str = exts.get(&query).unwrap();
    /// assert_eq!(stored, "exe");
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    pub fn get(&self, key: &K::Query) -> Option<K::Read<'_>> {
        self.map.get_key_value(key).map(|(key, ())| key)
    }

    /// An iterator over the keys, in the table's order.
    ///
    /// ```
    /// let magic: zelk_build::blob::SetBuilder<[u8; 4]> = [*b"%PDF", *b"GIF8"].into_iter().collect();
    /// let magic = zelk::blob::Set::<[u8; 4]>::new(magic.build()?.into_bytes().leak());
    /// let mut keys: Vec<[u8; 4]> = magic.iter().collect();
    /// keys.sort();
    /// assert_eq!(keys, [*b"%PDF", *b"GIF8"]);
    /// assert_eq!(magic.iter().len(), 2);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn iter(&self) -> SetIter<'_, K> {
        SetIter {
            iter: self.map.iter(),
        }
    }

    /// Whether every key of this set is in `other`.
    ///
    /// ```
    /// let ab: zelk_build::blob::SetBuilder<&str> = ["a", "b"].into_iter().collect();
    /// let a: zelk_build::blob::SetBuilder<&str> = ["a"].into_iter().collect();
    /// let ab = zelk::blob::Set::<&str>::new(ab.build()?.into_bytes().leak());
    /// let a = zelk::blob::Set::<&str>::new(a.build()?.into_bytes().leak());
    /// assert!(a.is_subset(&ab));
    /// assert!(!ab.is_subset(&a));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn is_subset<C: AsRef<[u8]>, P: Order>(&self, other: &Set<K, C, P>) -> bool {
        self.len() <= other.len() && self.iter().all(|key| other.contains(K::query(&key)))
    }

    /// Whether every key of `other` is in this set.
    ///
    /// ```
    /// let ab: zelk_build::blob::SetBuilder<&str> = ["a", "b"].into_iter().collect();
    /// let b: zelk_build::blob::SetBuilder<&str> = ["b"].into_iter().collect();
    /// let ab = zelk::blob::Set::<&str>::new(ab.build()?.into_bytes().leak());
    /// let b = zelk::blob::Set::<&str>::new(b.build()?.into_bytes().leak());
    /// assert!(ab.is_superset(&b));
    /// assert!(!b.is_superset(&ab));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn is_superset<C: AsRef<[u8]>, P: Order>(&self, other: &Set<K, C, P>) -> bool {
        other.is_subset(self)
    }

    /// Whether the two sets have no key in common.
    ///
    /// ```
    /// let ab: zelk_build::blob::SetBuilder<&str> = ["a", "b"].into_iter().collect();
    /// let c: zelk_build::blob::SetBuilder<&str> = ["c"].into_iter().collect();
    /// let ab = zelk::blob::Set::<&str>::new(ab.build()?.into_bytes().leak());
    /// let c = zelk::blob::Set::<&str>::new(c.build()?.into_bytes().leak());
    /// assert!(ab.is_disjoint(&c));
    /// assert!(!ab.is_disjoint(&ab));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn is_disjoint<C: AsRef<[u8]>, P: Order>(&self, other: &Set<K, C, P>) -> bool {
        if self.len() <= other.len() {
            self.iter().all(|key| !other.contains(K::query(&key)))
        } else {
            other.is_disjoint(self)
        }
    }

    /// The keys of this set that `other` does not hold, lazily, in this
    /// set's order.
    ///
    /// ```
    /// let a: zelk_build::blob::SetBuilder<u8> = [1, 2, 3].into_iter().collect();
    /// let b: zelk_build::blob::SetBuilder<u8> = [2, 4].into_iter().collect();
    /// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
    /// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
    /// let mut only_a: Vec<u8> = a.difference(&b).collect();
    /// only_a.sort();
    /// assert_eq!(only_a, [1, 3]);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn difference<'a, C: AsRef<[u8]>, P: Order>(
        &'a self,
        other: &'a Set<K, C, P>,
    ) -> impl Iterator<Item = K::Read<'a>> + Clone + 'a {
        self.iter()
            .filter(move |key| !other.contains(K::query(key)))
    }

    /// The keys that both sets hold, lazily, in this set's order.
    ///
    /// ```
    /// let a: zelk_build::blob::SetBuilder<u8> = [1, 2, 3].into_iter().collect();
    /// let b: zelk_build::blob::SetBuilder<u8> = [2, 3, 4].into_iter().collect();
    /// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
    /// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
    /// let mut both: Vec<u8> = a.intersection(&b).collect();
    /// both.sort();
    /// assert_eq!(both, [2, 3]);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn intersection<'a, C: AsRef<[u8]>, P: Order>(
        &'a self,
        other: &'a Set<K, C, P>,
    ) -> impl Iterator<Item = K::Read<'a>> + Clone + 'a {
        self.iter().filter(move |key| other.contains(K::query(key)))
    }

    /// The keys that one set holds and the other does not, lazily: those of
    /// this set, then those of `other`.
    ///
    /// ```
    /// let a: zelk_build::blob::SetBuilder<u8> = [1, 2, 3].into_iter().collect();
    /// let b: zelk_build::blob::SetBuilder<u8> = [2, 3, 4].into_iter().collect();
    /// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
    /// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
    /// let mut either: Vec<u8> = a.symmetric_difference(&b).collect();
    /// either.sort();
    /// assert_eq!(either, [1, 4]);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn symmetric_difference<'a, C: AsRef<[u8]>, P: Order>(
        &'a self,
        other: &'a Set<K, C, P>,
    ) -> impl Iterator<Item = K::Read<'a>> + Clone + 'a {
        self.difference(other).chain(other.difference(self))
    }

    /// The keys that either set holds, each once, lazily: those of this
    /// set, then those of `other` that this set does not hold.
    ///
    /// ```
    /// let a: zelk_build::blob::SetBuilder<u8> = [1, 2].into_iter().collect();
    /// let b: zelk_build::blob::SetBuilder<u8> = [2, 3].into_iter().collect();
    /// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
    /// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
    /// let mut all: Vec<u8> = a.union(&b).collect();
    /// all.sort();
    /// assert_eq!(all, [1, 2, 3]);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn union<'a, C: AsRef<[u8]>, P: Order>(
        &'a self,
        other: &'a Set<K, C, P>,
    ) -> impl Iterator<Item = K::Read<'a>> + Clone + 'a {
        self.iter().chain(other.difference(self))
    }
}

impl<K, B: AsRef<[u8]>, O: Order> Set<K, B, O> {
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
        self.map.len()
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
        self.map.is_empty()
    }

    /// The blob's bytes.
    ///
    /// ```
    /// let none = zelk_build::blob::SetBuilder::<i8>::new().build()?.into_bytes();
    /// let set = zelk::blob::Set::<i8, Vec<u8>>::from_bytes(none.clone())?;
    /// assert_eq!(set.as_bytes(), none);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    #[must_use]
    pub fn as_bytes(&self) -> &[u8] {
        self.map.as_bytes()
    }

    /// The bytes the set was made of, given back.
    ///
    /// ```
    /// let none = zelk_build::blob::SetBuilder::<i8>::new().build()?.into_bytes();
    /// let set = zelk::blob::Set::<i8, Vec<u8>>::from_bytes(none.clone())?;
    /// assert_eq!(set.into_bytes(), none);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    #[must_use]
    pub fn into_bytes(self) -> B {
        self.map.into_bytes()
    }
}

impl<K: Key, B: AsRef<[u8]>> Set<K, B, InsertionOrder> {
    /// The key at position `index` in the order of adding.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build"].into_iter().collect();
    /// let steps = zelk::blob::OrderedSet::<&str>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.get_index(0), Some("fetch"));
    /// assert_eq!(steps.get_index(2), None);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn get_index(&self, index: usize) -> Option<K::Read<'_>> {
        self.map.get_index(index).map(|(key, ())| key)
    }

    /// The position of `key` in the order of adding, if the set holds it.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build"].into_iter().collect();
    /// let steps = zelk::blob::OrderedSet::<&str>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.get_index_of("build"), Some(1));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    pub fn get_index_of(&self, key: &K::Query) -> Option<usize> {
        self.map.get_index_of(key)
    }

    /// The first key added.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build"].into_iter().collect();
    /// let steps = zelk::blob::OrderedSet::<&str>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.first(), Some("fetch"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn first(&self) -> Option<K::Read<'_>> {
        self.map.first().map(|(key, ())| key)
    }

    /// The last key added.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build"].into_iter().collect();
    /// let steps = zelk::blob::OrderedSet::<&str>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.last(), Some("build"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn last(&self) -> Option<K::Read<'_>> {
        self.map.last().map(|(key, ())| key)
    }
}

/// The empty set.
///
/// ```
/// let empty: zelk::blob::Set<&str> = Default::default();
/// assert!(!empty.contains("a"));
/// ```
impl<K, B: Default, O: Order> Default for Set<K, B, O> {
    fn default() -> Self {
        Set {
            map: Map::default(),
        }
    }
}

impl<K, B: Clone, O: Order> Clone for Set<K, B, O> {
    fn clone(&self) -> Self {
        Set {
            map: self.map.clone(),
        }
    }
}

impl<K, B: Copy, O: Order> Copy for Set<K, B, O> {}

/// Two sets are equal when they hold the same keys: in any order for a
/// [`Set`], in the same order for an [`OrderedSet`].
///
/// ```
/// let a: zelk_build::blob::SetBuilder<u8> = [1, 2].into_iter().collect();
/// let b: zelk_build::blob::SetBuilder<u8> = [2, 1].into_iter().collect();
/// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
/// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
/// assert_eq!(a, b);
/// # Ok::<(), zelk_build::Error>(())
/// ```
impl<K: Key, B: AsRef<[u8]>, C: AsRef<[u8]>, O: Order> PartialEq<Set<K, C, O>> for Set<K, B, O> {
    fn eq(&self, other: &Set<K, C, O>) -> bool {
        self.map == other.map
    }
}

impl<K: Key, B: AsRef<[u8]>, O: Order> Eq for Set<K, B, O> {}

/// Consistent with equality, as the map's hash.
///
/// ```
/// use std::collections::HashSet;
///
/// let a: zelk_build::blob::SetBuilder<u8> = [1, 2].into_iter().collect();
/// let b: zelk_build::blob::SetBuilder<u8> = [2, 1].into_iter().collect();
/// let a = zelk::blob::Set::<u8>::new(a.build()?.into_bytes().leak());
/// let b = zelk::blob::Set::<u8>::new(b.build()?.into_bytes().leak());
/// assert_eq!([a, b].into_iter().collect::<HashSet<_>>().len(), 1);
/// # Ok::<(), zelk_build::Error>(())
/// ```
impl<K: Key, B: AsRef<[u8]>, O: Order> Hash for Set<K, B, O> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        self.map.hash(state);
    }
}

impl<K: Key, B: AsRef<[u8]>, O: Order> fmt::Debug for Set<K, B, O> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}

/// The keys, in the table's order, borrowed from the bytes of a `static`
/// (or any `&'a [u8]`).
///
/// ```
/// let empty: zelk::blob::Set<u16> = Default::default();
/// assert_eq!(empty.into_iter().count(), 0);
/// ```
impl<'a, K: Key, O: Order> IntoIterator for Set<K, &'a [u8], O> {
    type Item = K::Read<'a>;
    type IntoIter = SetIter<'a, K>;

    fn into_iter(self) -> SetIter<'a, K> {
        SetIter {
            iter: self.map.into_iter(),
        }
    }
}

impl<'a, K: Key, B: AsRef<[u8]>, O: Order> IntoIterator for &'a Set<K, B, O> {
    type Item = K::Read<'a>;
    type IntoIter = SetIter<'a, K>;

    fn into_iter(self) -> SetIter<'a, K> {
        self.iter()
    }
}

/// The keys of a [`Set`], in its order; its `len` is exact as that of the
/// map's [`Iter`].
///
/// ```
/// let empty: zelk::blob::Set<u8> = Default::default();
/// assert_eq!(empty.iter().next(), None);
/// ```
pub struct SetIter<'a, K> {
    iter: Iter<'a, K, ()>,
}

impl<'a, K: Key> Iterator for SetIter<'a, K> {
    type Item = K::Read<'a>;

    fn next(&mut self) -> Option<K::Read<'a>> {
        self.iter.next().map(|(key, ())| key)
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        self.iter.size_hint()
    }
}

impl<K: Key> ExactSizeIterator for SetIter<'_, K> {}
impl<K: Key> FusedIterator for SetIter<'_, K> {}

impl<K> Clone for SetIter<'_, K> {
    fn clone(&self) -> Self {
        SetIter {
            iter: self.iter.clone(),
        }
    }
}

impl<K> fmt::Debug for SetIter<'_, K> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_tuple("SetIter").field(&self.iter).finish()
    }
}
