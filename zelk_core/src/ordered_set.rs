//! `OrderedSet`: the table of `zelk_ordered_set!`, an `OrderedMap` with unit
//! values.

use core::borrow::Borrow;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::ops::Index;

use crate::hash::ZelkHash;
use crate::hashed::{HashKind, HashedBy};
use crate::iter::{Difference, Intersection, Lookup, SetIter, SymmetricDifference, Union};
use crate::ordered_map::OrderedMap;

/// A static set built at compile time by [`zelk_ordered_set!`](crate#macros)
/// that keeps the order in which its elements were written: an
/// [`OrderedMap`] whose values are `()`.
///
/// The field is set by the macro and is not part of the interface.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_ordered_set, OrderedSet};
///
/// static STEPS: OrderedSet<&str> = zelk_ordered_set! { "fetch", "build", "test" };
///
/// assert!(STEPS.contains("build"));
/// assert_eq!(STEPS.get_index_of("test"), Some(2));
/// assert_eq!(STEPS[0], "fetch");
/// assert_eq!(STEPS.iter().copied().collect::<Vec<_>>(), ["fetch", "build", "test"]);
/// # }
/// ```
pub struct OrderedSet<T: 'static, H: HashKind> {
    #[doc(hidden)]
    pub map: OrderedMap<T, (), H>,
}

impl<T, H: HashKind> OrderedSet<T, H> {
    /// The number of elements.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<i64> = zelk::zelk_ordered_set! { -3i64 };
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
    /// const EMPTY: zelk::OrderedSet<u8> = zelk::zelk_ordered_set! {};
    /// assert!(EMPTY.is_empty());
    /// assert!(!EMPTY.contains(&0));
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
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert!(S.contains("a"));
    /// assert!(!S.contains("A"));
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
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.get("b"), Some(&"b"));
    /// assert_eq!(S.get("c"), None);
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
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.get_key("b"), Some(&"b"));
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

    /// The position of `value` in the order of writing, if the set holds it.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.get_index_of("a"), Some(0));
    /// assert_eq!(S.get_index_of("c"), None);
    /// # }
    /// ```
    #[inline]
    pub fn get_index_of<Q>(&self, value: &Q) -> Option<usize>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.map.get_index_of(value)
    }

    /// The element at position `index` in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.get_index(1), Some(&"b"));
    /// assert_eq!(S.get_index(2), None);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn get_index(&self, index: usize) -> Option<&'static T> {
        match self.map.get_index(index) {
            Some((stored, ())) => Some(stored),
            None => None,
        }
    }

    /// The first element written, or `None` for an empty set.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.first(), Some(&"a"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn first(&self) -> Option<&'static T> {
        self.get_index(0)
    }

    /// The last element written, or `None` for an empty set.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.last(), Some(&"b"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn last(&self) -> Option<&'static T> {
        match self.map.last() {
            Some((stored, ())) => Some(stored),
            None => None,
        }
    }

    /// The elements as a slice, in the order of writing. The set stores each
    /// element as a pair with `()`, the layout that `zelk_ordered_set!`
    /// emits (an [`OrderedMap`] with unit values), so the slice holds those
    /// pairs.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// let entries: &'static [(&str, ())] = S.as_slice();
    /// assert_eq!(entries, [("a", ()), ("b", ())]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn as_slice(&self) -> &'static [(T, ())] {
        self.map.as_slice()
    }

    /// An iterator over the elements, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// assert_eq!(S.iter().rev().collect::<Vec<_>>(), [&"b", &"a"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn iter(&self) -> SetIter<'static, T> {
        SetIter::new(self.map.entries)
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> OrderedSet<T, H> {
    /// The elements of this set that `other` does not hold, lazily, in this
    /// set's order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b", "c" };
    /// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "b" };
    /// assert_eq!(A.difference(&B).copied().collect::<Vec<_>>(), ["a", "c"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn difference(&self, other: &OrderedSet<T, H>) -> Difference<T, OrderedSet<T, H>> {
        Difference::new(self.iter(), *other)
    }

    /// The elements that both sets hold, lazily, in this set's order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b", "c" };
    /// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "c", "b", "d" };
    /// assert_eq!(A.intersection(&B).copied().collect::<Vec<_>>(), ["b", "c"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn intersection(&self, other: &OrderedSet<T, H>) -> Intersection<T, OrderedSet<T, H>> {
        Intersection::new(self.iter(), *other)
    }

    /// The elements that one set holds and the other does not, lazily:
    /// those of this set in its order, then those of `other` in its order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b", "c" };
    /// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "d", "b" };
    /// assert_eq!(A.symmetric_difference(&B).copied().collect::<Vec<_>>(), ["a", "c", "d"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn symmetric_difference(
        &self,
        other: &OrderedSet<T, H>,
    ) -> SymmetricDifference<T, OrderedSet<T, H>> {
        SymmetricDifference::new(self.difference(other), other.difference(self))
    }

    /// The elements that either set holds, each once, lazily: those of this
    /// set in its order, then those of `other` that this set does not hold.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "c", "b" };
    /// assert_eq!(A.union(&B).copied().collect::<Vec<_>>(), ["a", "b", "c"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn union(&self, other: &OrderedSet<T, H>) -> Union<T, OrderedSet<T, H>> {
        Union::new(self.iter(), other.difference(self))
    }

    /// Whether the two sets have no element in common.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static A: zelk::OrderedSet<char> = zelk::zelk_ordered_set! { 'a' };
    /// static B: zelk::OrderedSet<char> = zelk::zelk_ordered_set! { 'b' };
    /// assert!(A.is_disjoint(&B));
    /// assert!(!A.is_disjoint(&A));
    /// # }
    /// ```
    #[must_use]
    pub fn is_disjoint(&self, other: &OrderedSet<T, H>) -> bool {
        self.map.table().is_disjoint(&other.map.table())
    }

    /// Whether every element of this set is in `other`, in any order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static AB: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a" };
    /// assert!(A.is_subset(&AB));
    /// assert!(!AB.is_subset(&A));
    /// # }
    /// ```
    #[must_use]
    pub fn is_subset(&self, other: &OrderedSet<T, H>) -> bool {
        self.map.table().is_subset(&other.map.table())
    }

    /// Whether every element of `other` is in this set, in any order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static AB: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
    /// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "b" };
    /// assert!(AB.is_superset(&B));
    /// assert!(!B.is_superset(&AB));
    /// # }
    /// ```
    #[must_use]
    pub fn is_superset(&self, other: &OrderedSet<T, H>) -> bool {
        other.is_subset(self)
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> Lookup<T> for OrderedSet<T, H> {
    #[inline]
    fn has(&self, value: &T) -> bool {
        self.map.table().contains(value)
    }
}

impl<H: HashKind> OrderedSet<&'static str, H> {
    /// Whether the set holds `value`, as a `const fn`: usable in constant
    /// expressions, where [`contains`](Self::contains) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const STEPS: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "fetch", "build", "test" };
    /// const _: () = assert!(STEPS.const_contains("build") && !STEPS.const_contains("deploy"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_contains(&self, value: &str) -> bool {
        self.map.const_get(value).is_some()
    }
}

impl<H: HashKind> OrderedSet<&'static [u8], H> {
    /// Whether the set holds `value`, as a `const fn`: usable in constant
    /// expressions, where [`contains`](Self::contains) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const MAGIC: zelk::OrderedSet<&[u8]> = zelk::zelk_ordered_set! { b"GIF8", b"%PDF" };
    /// const _: () = assert!(MAGIC.const_contains(b"GIF8") && !MAGIC.const_contains(b"GIF9"));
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
/// let empty: zelk::OrderedSet<&str> = Default::default();
/// assert!(empty.is_empty());
/// assert_eq!(empty.first(), None);
/// ```
impl<T, H: HashKind> Default for OrderedSet<T, H> {
    #[inline]
    fn default() -> Self {
        OrderedSet {
            map: OrderedMap::default(),
        }
    }
}

impl<T, H: HashKind> Clone for OrderedSet<T, H> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T, H: HashKind> Copy for OrderedSet<T, H> {}

/// The elements, in the order of writing, as `'static` references: the set
/// is `Copy`, so `for x in SET` works on a `static` or `const` table.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "fetch", "build" };
/// let mut steps = Vec::new();
/// for step in S {
///     steps.push(*step);
/// }
/// assert_eq!(steps, ["fetch", "build"]);
/// # }
/// ```
impl<T, H: HashKind> IntoIterator for OrderedSet<T, H> {
    type Item = &'static T;
    type IntoIter = SetIter<'static, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'static, T> {
        self.iter()
    }
}

impl<'a, T, H: HashKind> IntoIterator for &'a OrderedSet<T, H> {
    type Item = &'a T;
    type IntoIter = SetIter<'a, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'a, T> {
        self.iter()
    }
}

/// The element at position `index` in the order of writing.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static S: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "a", "b" };
/// assert_eq!(S[1], "b");
/// # }
/// ```
impl<T, H: HashKind> Index<usize> for OrderedSet<T, H> {
    type Output = T;

    /// The element at position `index`.
    ///
    /// # Panics
    ///
    /// When `index` is not less than the number of elements.
    #[inline]
    fn index(&self, index: usize) -> &T {
        match self.get_index(index) {
            Some(stored) => stored,
            None => panic!(
                "zelk::OrderedSet: index {index} out of range for {} elements",
                self.len()
            ),
        }
    }
}

/// Two ordered sets are equal when they hold the same elements in the same
/// order.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "x", "y" };
/// static B: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "x", "y" };
/// static C: zelk::OrderedSet<&str> = zelk::zelk_ordered_set! { "y", "x" };
/// assert_eq!(A, B);
/// assert_ne!(A, C);
/// # }
/// ```
impl<T: PartialEq, H: HashKind> PartialEq for OrderedSet<T, H> {
    fn eq(&self, other: &Self) -> bool {
        self.map == other.map
    }
}

impl<T: Eq, H: HashKind> Eq for OrderedSet<T, H> {}

/// Consistent with equality: the elements are hashed in order.
impl<T: Hash, H: HashKind> Hash for OrderedSet<T, H> {
    fn hash<S: Hasher>(&self, state: &mut S) {
        self.map.hash(state);
    }
}

impl<T: fmt::Debug, H: HashKind> fmt::Debug for OrderedSet<T, H> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}
