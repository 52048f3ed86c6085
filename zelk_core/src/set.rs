//! `Set`: the table of `zelk_set!`, a `Map` with unit values.

use core::borrow::Borrow;
use core::fmt;
use core::hash::{Hash, Hasher};

use crate::hash::ZelkHash;
use crate::hashed::{HashKind, HashedBy};
use crate::iter::{Difference, Intersection, Lookup, SetIter, SymmetricDifference, Union};
use crate::map::Map;

/// A static set built at compile time by [`zelk_set!`](crate#macros): a
/// [`Map`] whose values are `()`. Iteration visits the elements in the
/// table's slot order; use [`OrderedSet`](crate::OrderedSet) to keep the
/// order of writing.
///
/// The field is set by the macro and is not part of the interface.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_set, Set};
///
/// static VOWELS: Set<char> = zelk_set! { 'a', 'e', 'i', 'o', 'u' };
///
/// assert!(VOWELS.contains(&'e'));
/// assert!(!VOWELS.contains(&'y'));
/// assert_eq!(VOWELS.len(), 5);
/// for vowel in VOWELS {
///     assert!("aeiou".contains(*vowel));
/// }
/// # }
/// ```
pub struct Set<T: 'static, H: HashKind> {
    #[doc(hidden)]
    pub map: Map<T, (), H>,
}

impl<T, H: HashKind> Set<T, H> {
    /// The number of elements.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::Set<char> = zelk::zelk_set! { 'x' };
    /// assert_eq!(S.len(), 1);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether the set has no elements.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const EMPTY: zelk::Set<&str> = zelk::zelk_set! {};
    /// assert!(EMPTY.is_empty());
    /// assert!(!EMPTY.contains(""));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds `value`.
    ///
    /// The value is given in a borrowed form of the element type, as with
    /// std's `HashSet`: a `&str` for `&'static str` elements, a `&[u8]` for
    /// byte strings (slice a byte-string literal: `&b"gif"[..]`), a
    /// reference for the others.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::Set<&[u8]> = zelk::zelk_set! { b"GIF8", b"\x89PNG" };
    /// assert!(S.contains(&b"GIF8"[..]));
    /// assert!(!S.contains(b"JFIF".as_slice()));
    /// # }
    /// ```
    #[inline]
    pub fn contains<Q>(&self, value: &Q) -> bool
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.map.contains_key(value)
    }

    /// The stored element equal to `value`, if the set holds it: std's name
    /// for [`get_key`](Self::get_key).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// let query = String::from("a");
    /// let stored: &'static &str = S.get(query.as_str()).unwrap();
    /// assert_eq!(*stored, "a");
    /// # }
    /// ```
    #[inline]
    pub fn get<Q>(&self, value: &Q) -> Option<&'static T>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.map.get_key_value(value).map(|(stored, ())| stored)
    }

    /// The stored element equal to `value`, if the set holds it; the same as
    /// [`get`](Self::get).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// assert_eq!(S.get_key("b"), Some(&"b"));
    /// assert_eq!(S.get_key("c"), None);
    /// # }
    /// ```
    #[inline]
    pub fn get_key<Q>(&self, value: &Q) -> Option<&'static T>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.get(value)
    }

    /// An iterator over the elements, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// let mut all: Vec<_> = S.iter().copied().collect();
    /// all.sort();
    /// assert_eq!(all, ["a", "b"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn iter(&self) -> SetIter<'static, T> {
        SetIter::new(self.map.entries)
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> Set<T, H> {
    /// The elements of this set that `other` does not hold, lazily, in this
    /// set's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::Set<u8> = zelk::zelk_set! { 1u8, 2u8, 3u8 };
    /// static B: zelk::Set<u8> = zelk::zelk_set! { 2u8, 4u8 };
    /// let mut only_a: Vec<u8> = A.difference(&B).copied().collect();
    /// only_a.sort();
    /// assert_eq!(only_a, [1, 3]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn difference(&self, other: &Set<T, H>) -> Difference<T, Set<T, H>> {
        Difference::new(self.iter(), *other)
    }

    /// The elements that both sets hold, lazily, in this set's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::Set<u8> = zelk::zelk_set! { 1u8, 2u8, 3u8 };
    /// static B: zelk::Set<u8> = zelk::zelk_set! { 2u8, 3u8, 4u8 };
    /// let mut both: Vec<u8> = A.intersection(&B).copied().collect();
    /// both.sort();
    /// assert_eq!(both, [2, 3]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn intersection(&self, other: &Set<T, H>) -> Intersection<T, Set<T, H>> {
        Intersection::new(self.iter(), *other)
    }

    /// The elements that one set holds and the other does not, lazily:
    /// those of this set, then those of `other`.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::Set<u8> = zelk::zelk_set! { 1u8, 2u8, 3u8 };
    /// static B: zelk::Set<u8> = zelk::zelk_set! { 2u8, 3u8, 4u8 };
    /// let mut either: Vec<u8> = A.symmetric_difference(&B).copied().collect();
    /// either.sort();
    /// assert_eq!(either, [1, 4]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn symmetric_difference(&self, other: &Set<T, H>) -> SymmetricDifference<T, Set<T, H>> {
        SymmetricDifference::new(self.difference(other), other.difference(self))
    }

    /// The elements that either set holds, each once, lazily: those of this
    /// set, then those of `other` that this set does not hold.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::Set<u8> = zelk::zelk_set! { 1u8, 2u8 };
    /// static B: zelk::Set<u8> = zelk::zelk_set! { 2u8, 3u8 };
    /// let mut all: Vec<u8> = A.union(&B).copied().collect();
    /// all.sort();
    /// assert_eq!(all, [1, 2, 3]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn union(&self, other: &Set<T, H>) -> Union<T, Set<T, H>> {
        Union::new(self.iter(), other.difference(self))
    }

    /// Whether the two sets have no element in common.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static AB: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// static C: zelk::Set<&str> = zelk::zelk_set! { "c" };
    /// assert!(AB.is_disjoint(&C));
    /// assert!(!AB.is_disjoint(&AB));
    /// # }
    /// ```
    #[must_use]
    pub fn is_disjoint(&self, other: &Set<T, H>) -> bool {
        self.map.table().is_disjoint(&other.map.table())
    }

    /// Whether every element of this set is in `other`.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static AB: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// static A: zelk::Set<&str> = zelk::zelk_set! { "a" };
    /// assert!(A.is_subset(&AB));
    /// assert!(!AB.is_subset(&A));
    /// # }
    /// ```
    #[must_use]
    pub fn is_subset(&self, other: &Set<T, H>) -> bool {
        self.map.table().is_subset(&other.map.table())
    }

    /// Whether every element of `other` is in this set.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static AB: zelk::Set<&str> = zelk::zelk_set! { "a", "b" };
    /// static B: zelk::Set<&str> = zelk::zelk_set! { "b" };
    /// assert!(AB.is_superset(&B));
    /// assert!(!B.is_superset(&AB));
    /// # }
    /// ```
    #[must_use]
    pub fn is_superset(&self, other: &Set<T, H>) -> bool {
        other.is_subset(self)
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> Lookup<T> for Set<T, H> {
    #[inline]
    fn has(&self, value: &T) -> bool {
        self.map.table().contains(value)
    }
}

impl<H: HashKind> Set<&'static str, H> {
    /// Whether the set holds `value`, as a `const fn`: usable in constant
    /// expressions, where [`contains`](Self::contains) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const KEYWORDS: zelk::Set<&str> = zelk::zelk_set! { "fn", "let", "match" };
    /// const _: () = assert!(KEYWORDS.const_contains("let") && !KEYWORDS.const_contains("var"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_contains(&self, value: &str) -> bool {
        self.map.const_get(value).is_some()
    }
}

impl<H: HashKind> Set<&'static [u8], H> {
    /// Whether the set holds `value`, as a `const fn`: usable in constant
    /// expressions, where [`contains`](Self::contains) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const MAGIC: zelk::Set<&[u8]> = zelk::zelk_set! { b"GIF8", b"%PDF" };
    /// const _: () = assert!(MAGIC.const_contains(b"%PDF") && !MAGIC.const_contains(b"JFIF"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_contains(&self, value: &[u8]) -> bool {
        self.map.const_get(value).is_some()
    }
}

/// The empty set.
///
/// # Example
///
/// ```
/// let empty: zelk::Set<u32> = Default::default();
/// assert!(empty.is_empty());
/// assert!(!empty.contains(&0));
/// ```
impl<T, H: HashKind> Default for Set<T, H> {
    #[inline]
    fn default() -> Self {
        Set {
            map: Map::default(),
        }
    }
}

impl<T, H: HashKind> Clone for Set<T, H> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T, H: HashKind> Copy for Set<T, H> {}

/// The elements, in the table's slot order, as `'static` references: the
/// set is `Copy`, so `for x in SET` works on a `static` or `const` table.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static S: zelk::Set<u32> = zelk::zelk_set! { 1u32, 2u32, 3u32 };
/// let mut total = 0;
/// for x in S {
///     total += x;
/// }
/// assert_eq!(total, 6);
/// # }
/// ```
impl<T, H: HashKind> IntoIterator for Set<T, H> {
    type Item = &'static T;
    type IntoIter = SetIter<'static, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'static, T> {
        self.iter()
    }
}

impl<'a, T, H: HashKind> IntoIterator for &'a Set<T, H> {
    type Item = &'a T;
    type IntoIter = SetIter<'a, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'a, T> {
        self.iter()
    }
}

/// Two sets are equal when they hold the same elements, in any slot order.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::Set<&str> = zelk::zelk_set! { "x", "y" };
/// static B: zelk::Set<&str> = zelk::zelk_set! { "y", "x" };
/// static C: zelk::Set<&str> = zelk::zelk_set! { "x" };
/// assert_eq!(A, B);
/// assert_ne!(A, C);
/// # }
/// ```
impl<T: HashedBy<H> + Eq, H: HashKind> PartialEq for Set<T, H> {
    fn eq(&self, other: &Self) -> bool {
        self.map == other.map
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> Eq for Set<T, H> {}

/// Consistent with equality: the elements' hashes are combined in a way
/// that does not depend on their order.
impl<T: Hash, H: HashKind> Hash for Set<T, H> {
    fn hash<S: Hasher>(&self, state: &mut S) {
        self.map.hash(state);
    }
}

impl<T: fmt::Debug, H: HashKind> fmt::Debug for Set<T, H> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}
