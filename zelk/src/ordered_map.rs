//! `OrderedMap`: the table of `zelk_ordered_map!`, entries in the order written.

use core::borrow::Borrow;

use crate::hash::{hash, slot, ZelkHash};
use crate::map_common::map_common;

/// A static map built at compile time by `zelk_ordered_map!` that keeps the
/// order in which its entries were written: iteration follows it, and every
/// entry has a position ([`get_index`](Self::get_index),
/// [`get_index_of`](Self::get_index_of)). Lookups cost the same as in a
/// [`Map`](crate::Map) plus one read of the slot's position.
///
/// The fields are set by the macro and are not part of the interface.
///
/// # Example
///
/// ```
/// // What `zelk_ordered_map! { "a" => 1, "b" => 2 }` expands to.
/// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
///     key: 12913932095322966823,
///     disps: &[(0, 0)],
///     idxs: &[1, 0],
///     entries: &[("a", 1), ("b", 2)],
/// };
///
/// assert_eq!(M.get("b"), Some(&2));
/// assert_eq!(M.get_index_of("b"), Some(1));
/// assert_eq!(M.keys().collect::<Vec<_>>(), [&"a", &"b"]);
/// ```
pub struct OrderedMap<K: 'static, V: 'static> {
    #[doc(hidden)]
    pub key: u64,
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    #[doc(hidden)]
    pub idxs: &'static [usize],
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

map_common! {
    OrderedMap;

    /// The number of entries.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<char, u8> = zelk::OrderedMap {
    ///     key: 0, disps: &[(0, 0)], idxs: &[0], entries: &[('x', 1)],
    /// };
    /// assert_eq!(M.len(), 1);
    /// ```
    fn len;

    /// Whether the map has no entries.
    ///
    /// # Example
    ///
    /// ```
    /// const EMPTY: zelk::OrderedMap<&'static str, u8> = zelk::OrderedMap {
    ///     key: 0, disps: &[], idxs: &[], entries: &[],
    /// };
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get("a"), None);
    /// ```
    fn is_empty;

    /// The value of `key`, if the map holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert_eq!(M.get("a"), Some(&1));
    /// assert_eq!(M.get("z"), None);
    /// ```
    fn get;

    /// The stored key and the value of `key`, if the map holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert_eq!(M.get_key_value("b"), Some((&"b", &2)));
    /// ```
    fn get_key_value;

    /// The same as [`get_key_value`](Self::get_key_value).
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<u16, char> = zelk::OrderedMap {
    ///     key: 5, disps: &[(0, 0)], idxs: &[0], entries: &[(256, 'x')],
    /// };
    /// assert_eq!(M.get_entry(&256), Some((&256, &'x')));
    /// ```
    fn get_entry;

    /// Whether the map holds `key`.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert!(M.contains_key("a"));
    /// assert!(!M.contains_key("ab"));
    /// ```
    fn contains_key;

    {
        /// The position of `key` in the order of writing, if the map holds it.
        ///
        /// # Example
        ///
        /// ```
        /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
        ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
        /// };
        /// assert_eq!(M.get_index_of("a"), Some(0));
        /// assert_eq!(M.get_index_of("c"), None);
        /// ```
        #[inline]
        pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
        where
            K: Borrow<Q>,
            Q: ?Sized + ZelkHash + Eq,
        {
            self.find_indexed(key).map(|(i, _)| i)
        }

        /// The entry at position `index` in the order of writing.
        ///
        /// # Example
        ///
        /// ```
        /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
        ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
        /// };
        /// assert_eq!(M.get_index(1), Some((&"b", &2)));
        /// assert_eq!(M.get_index(2), None);
        /// ```
        #[inline]
        pub fn get_index(&self, index: usize) -> Option<(&'static K, &'static V)> {
            let entries: &'static [(K, V)] = self.entries;
            entries.get(index).map(|(k, v)| (k, v))
        }

        // The entry alone, for the lookups that do not need its position.
        #[inline(always)]
        fn find<Q>(&self, key: &Q) -> Option<&'static (K, V)>
        where
            K: Borrow<Q>,
            Q: ?Sized + ZelkHash + Eq,
        {
            self.find_indexed(key).map(|(_, entry)| entry)
        }

        // Always inlined, so that a lookup in a `static` table sees the table's
        // sizes as constants and its remainders become multiplications.
        #[inline(always)]
        fn find_indexed<Q>(&self, key: &Q) -> Option<(usize, &'static (K, V))>
        where
            K: Borrow<Q>,
            Q: ?Sized + ZelkHash + Eq,
        {
            let entries: &'static [(K, V)] = self.entries;
            let s = slot(hash(key, self.key), self.disps, entries.len())?;
            let index = *self.idxs.get(s)?;
            let entry = entries.get(index)?;
            if entry.0.borrow() == key {
                Some((index, entry))
            } else {
                None
            }
        }
    }

    /// An iterator over the entries, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert_eq!(M.iter().collect::<Vec<_>>(), [(&"a", &1), (&"b", &2)]);
    /// ```
    fn iter;

    /// An iterator over the keys, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert_eq!(M.keys().collect::<Vec<_>>(), [&"a", &"b"]);
    /// ```
    fn keys;

    /// An iterator over the values, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::OrderedMap<&'static str, u32> = zelk::OrderedMap {
    ///     key: 12913932095322966823, disps: &[(0, 0)], idxs: &[1, 0], entries: &[("a", 1), ("b", 2)],
    /// };
    /// assert_eq!(M.values().copied().collect::<Vec<_>>(), [1, 2]);
    /// ```
    fn values;
}
