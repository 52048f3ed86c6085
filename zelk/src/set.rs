//! `Set`: the table of `zelk_set!`, a `Map` with unit values.

use core::borrow::Borrow;
use core::fmt;

use crate::hash::ZelkHash;
use crate::iter::SetIter;
use crate::map::Map;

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

impl<T> Set<T> {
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
    /// const EMPTY: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 0, disps: &[], entries: &[] },
    /// };
    /// assert!(EMPTY.is_empty());
    /// assert!(!EMPTY.contains(""));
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
    /// static S: zelk::Set<&'static [u8]> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[(b"b", ()), (b"a", ())] },
    /// };
    /// assert!(S.contains(&b"a"[..]));
    /// assert!(!S.contains(&b"ab"[..]));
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
    /// static S: zelk::Set<&'static str> = zelk::Set {
    ///     map: zelk::Map { key: 12913932095322966823, disps: &[(0, 0)], entries: &[("b", ()), ("a", ())] },
    /// };
    /// let stored: &'static str = S.get_key("a").copied().unwrap();
    /// assert_eq!(stored, "a");
    /// ```
    #[inline]
    pub fn get_key<Q>(&self, value: &Q) -> Option<&'static T>
    where
        T: Borrow<Q>,
        Q: ?Sized + ZelkHash + Eq,
    {
        self.map.get_key_value(value).map(|(k, ())| k)
    }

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
    #[inline]
    pub fn iter(&self) -> SetIter<'static, T> {
        SetIter::new(self.map.entries)
    }
}

impl<T: ZelkHash + Eq> Set<T> {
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
    pub fn is_disjoint(&self, other: &Set<T>) -> bool {
        let (small, large) = if self.len() <= other.len() { (self, other) } else { (other, self) };
        small.iter().all(|v| !large.contains(v))
    }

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
    pub fn is_subset(&self, other: &Set<T>) -> bool {
        self.len() <= other.len() && self.iter().all(|v| other.contains(v))
    }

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
    pub fn is_superset(&self, other: &Set<T>) -> bool {
        other.is_subset(self)
    }
}

impl<T> Clone for Set<T> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<T> Copy for Set<T> {}

impl<'a, T> IntoIterator for &'a Set<T> {
    type Item = &'a T;
    type IntoIter = SetIter<'a, T>;

    #[inline]
    fn into_iter(self) -> SetIter<'a, T> {
        self.iter()
    }
}

impl<T: fmt::Debug> fmt::Debug for Set<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_set().entries(self.iter()).finish()
    }
}
