//! `OrderedSet`: the table of `zelk_ordered_set!`, an `OrderedMap` with unit
//! values.

use core::borrow::Borrow;

use crate::hash::ZelkHash;
use crate::ordered_map::OrderedMap;
use crate::set_common::set_common;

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

set_common! {
    OrderedSet;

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
    fn len;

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
    fn is_empty;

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
    fn contains;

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
    fn get_key;

    {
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
    fn iter;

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
    fn is_disjoint;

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
    fn is_subset;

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
    fn is_superset;
}
