//! `OrderedSet`: the table of `zelk_ordered_set!`, an `OrderedMap` with unit
//! values.

use core::borrow::Borrow;
use core::fmt;

use crate::hash::ZelkHash;
use crate::iter::SetIter;
use crate::ordered_map::OrderedMap;

/// A static set built at compile time by `zelk_ordered_set!` that keeps the
/// order in which its elements were written: an [`OrderedMap`] whose values
/// are `()`.
///
/// The field is set by the macro and is not part of the interface.
///
/// # Example
///
/// ```
/// // What `zelk_ordered_set! { "a", "b" }` expands to.
/// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
///     map: zelk::OrderedMap {
///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
///     },
/// };
///
/// assert!(S.contains("b"));
/// assert_eq!(S.get_index_of("b"), Some(1));
/// assert_eq!(S.iter().collect::<Vec<_>>(), [&"a", &"b"]);
/// ```
pub struct OrderedSet<T: 'static> {
    #[doc(hidden)]
    pub map: OrderedMap<T, ()>,
}

impl<T> OrderedSet<T> {
    /// The number of elements.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<i64> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[(-3, ())] },
    /// };
    /// assert_eq!(S.len(), 1);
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
    /// const EMPTY: zelk::OrderedSet<u8> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[], idxs: &[], entries: &[] },
    /// };
    /// assert!(EMPTY.is_empty());
    /// assert!(!EMPTY.contains(&0));
    /// ```
    #[inline]
    #[must_use]
    pub const fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// Whether the set holds `value`.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// assert!(S.contains("a"));
    /// assert!(!S.contains("A"));
    /// ```
    #[inline]
    pub fn contains<Q>(&self, value: &Q) -> bool
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + Eq,
    {
        self.map.contains_key(value)
    }

    /// The stored element equal to `value`, if the set holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// assert_eq!(S.get_key("b"), Some(&"b"));
    /// ```
    #[inline]
    pub fn get_key<Q>(&self, value: &Q) -> Option<&'static T>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + Eq,
    {
        self.map.get_key_value(value).map(|(k, ())| k)
    }

    /// The position of `value` in the order of writing, if the set holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// assert_eq!(S.get_index_of("a"), Some(0));
    /// assert_eq!(S.get_index_of("c"), None);
    /// ```
    #[inline]
    pub fn get_index_of<Q>(&self, value: &Q) -> Option<usize>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + Eq,
    {
        self.map.get_index_of(value)
    }

    /// The element at position `index` in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// assert_eq!(S.get_index(1), Some(&"b"));
    /// assert_eq!(S.get_index(2), None);
    /// ```
    #[inline]
    pub fn get_index(&self, index: usize) -> Option<&'static T> {
        self.map.get_index(index).map(|(k, ())| k)
    }

    /// An iterator over the elements, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// assert_eq!(S.iter().rev().collect::<Vec<_>>(), [&"b", &"a"]);
    /// ```
    #[inline]
    pub fn iter(&self) -> SetIter<'static, T> {
        SetIter::new(self.map.entries)
    }
}

impl<T: ZelkHash + Eq> OrderedSet<T> {
    /// Whether the two sets have no element in common.
    ///
    /// # Example
    ///
    /// ```
    /// static A: zelk::OrderedSet<char> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[('a', ())] },
    /// };
    /// static B: zelk::OrderedSet<char> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[('b', ())] },
    /// };
    /// assert!(A.is_disjoint(&B));
    /// assert!(!A.is_disjoint(&A));
    /// ```
    pub fn is_disjoint(&self, other: &OrderedSet<T>) -> bool {
        let (small, large) = if self.len() <= other.len() { (self, other) } else { (other, self) };
        small.iter().all(|v| !large.contains(v))
    }

    /// Whether every element of this set is in `other`.
    ///
    /// # Example
    ///
    /// ```
    /// static AB: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// static A: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[("a", ())] },
    /// };
    /// assert!(A.is_subset(&AB));
    /// assert!(!AB.is_subset(&A));
    /// ```
    pub fn is_subset(&self, other: &OrderedSet<T>) -> bool {
        self.len() <= other.len() && self.iter().all(|v| other.contains(v))
    }

    /// Whether every element of `other` is in this set.
    ///
    /// # Example
    ///
    /// ```
    /// static AB: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap {
    ///         key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", ()), ("b", ())],
    ///     },
    /// };
    /// static B: zelk::OrderedSet<&'static str> = zelk::OrderedSet {
    ///     map: zelk::OrderedMap { key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[("b", ())] },
    /// };
    /// assert!(AB.is_superset(&B));
    /// assert!(!B.is_superset(&AB));
    /// ```
    pub fn is_superset(&self, other: &OrderedSet<T>) -> bool {
        other.is_subset(self)
    }
}

impl<T> Clone for OrderedSet<T> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T> Copy for OrderedSet<T> {}

impl<'a, T> IntoIterator for &'a OrderedSet<T> {
    type Item = &'a T;
    type IntoIter = SetIter<'a, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'a, T> {
        self.iter()
    }
}

impl<T: fmt::Debug> fmt::Debug for OrderedSet<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}
