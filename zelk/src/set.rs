//! `Set`: the table of `zelk_set!`, a `Map` with unit values.

use crate::map::Map;
use crate::set_common::set_common;

/// A static set built at compile time by `zelk_set!`: a [`Map`] whose values
/// are `()`. Iteration visits the elements in the table's slot order; use
/// [`OrderedSet`](crate::OrderedSet) to keep the order of writing.
///
/// The field is set by the macro and is not part of the interface.
///
/// # Example
///
/// ```
/// // What `zelk_set! { "a", "b" }` expands to.
/// static S: zelk::Set<&'static str> = zelk::Set {
///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
/// };
///
/// assert!(S.contains("a"));
/// assert!(!S.contains("c"));
/// assert_eq!(S.len(), 2);
/// ```
pub struct Set<T: 'static> {
    #[doc(hidden)]
    pub map: Map<T, ()>,
}

set_common! {
    Set;

    /// The number of elements.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::Set<char> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[(0, 0)], entries: &[('x', ())] },
    /// };
    /// assert_eq!(S.len(), 1);
    /// ```
    fn len;

    /// Whether the set has no elements.
    ///
    /// # Example
    ///
    /// ```
    /// const EMPTY: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[], entries: &[] },
    /// };
    /// assert!(EMPTY.is_empty());
    /// assert!(!EMPTY.contains(""));
    /// ```
    fn is_empty;

    /// Whether the set holds `value`.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::Set<&'static [u8]> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[(b"b", ()), (b"a", ())] },
    /// };
    /// assert!(S.contains(&b"a"[..]));
    /// assert!(!S.contains(&b"ab"[..]));
    /// ```
    fn contains;

    /// The stored element equal to `value`, if the set holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// let stored: &'static str = S.get_key("a").copied().unwrap();
    /// assert_eq!(stored, "a");
    /// ```
    fn get_key;

    // No methods of its own.
    {}

    /// An iterator over the elements, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// static S: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// let mut all: Vec<_> = S.iter().copied().collect();
    /// all.sort();
    /// assert_eq!(all, ["a", "b"]);
    /// ```
    fn iter;

    /// Whether the two sets have no element in common.
    ///
    /// # Example
    ///
    /// ```
    /// static AB: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// static C: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[(0, 0)], entries: &[("c", ())] },
    /// };
    /// assert!(AB.is_disjoint(&C));
    /// assert!(!AB.is_disjoint(&AB));
    /// ```
    fn is_disjoint;

    /// Whether every element of this set is in `other`.
    ///
    /// # Example
    ///
    /// ```
    /// static AB: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// static A: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[(0, 0)], entries: &[("a", ())] },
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
    /// static AB: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// static B: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[(0, 0)], entries: &[("b", ())] },
    /// };
    /// assert!(AB.is_superset(&B));
    /// assert!(!B.is_superset(&AB));
    /// ```
    fn is_superset;
}
