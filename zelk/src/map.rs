//! `Map`: the table of `zelk_map!`, entries in slot order.

use core::borrow::Borrow;

use crate::hash::{hash, slot, ZelkHash};
use crate::map_common::map_common;

/// A static map built at compile time by `zelk_map!`, with a minimal perfect
/// hash over its keys: a lookup hashes the key once and compares it with the
/// one entry that can hold it.
///
/// Iteration visits the entries in the table's own (slot) order; use
/// [`OrderedMap`](crate::OrderedMap) to keep the order of writing.
///
/// The fields are set by the macro and are not part of the interface.
///
/// # Example
///
/// ```
/// // What `zelk_map! { "a" => 1, "b" => 2 }` expands to.
/// static M: zelk::Map<&'static str, u32> = zelk::Map {
///     key: 12913932095322966823,
///     disps: &[(0, 0)],
///     entries: &[("b", 2), ("a", 1)],
/// };
///
/// assert_eq!(M.get("a"), Some(&1));
/// assert_eq!(M["b"], 2);
/// assert!(!M.contains_key("c"));
/// assert_eq!(M.len(), 2);
/// ```
pub struct Map<K: 'static, V: 'static> {
    #[doc(hidden)]
    pub key: u64,
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

map_common! {
    Map;

    /// The number of entries.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<char, u8> = zelk::Map { key: 0, disps: &[(0, 0)], entries: &[('x', 1)] };
    /// assert_eq!(M.len(), 1);
    /// ```
    fn len;

    /// Whether the map has no entries.
    ///
    /// # Example
    ///
    /// ```
    /// const EMPTY: zelk::Map<u32, ()> = zelk::Map { key: 0, disps: &[], entries: &[] };
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get(&5), None);
    /// ```
    fn is_empty;

    /// The value of `key`, if the map holds it.
    ///
    /// The key is given in a borrowed form of the key type: a `&str` for
    /// `&'static str` keys, a `&[u8]` for byte-string keys.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<&'static [u8], u32> = zelk::Map {
    ///     key: 12913932095322966823,
    ///     disps: &[(0, 0)],
    ///     entries: &[(b"b", 2), (b"a", 1)],
    /// };
    /// assert_eq!(M.get(&b"a"[..]), Some(&1));
    /// assert_eq!(M.get(b"b".as_slice()), Some(&2));
    /// assert_eq!(M.get(&b"c"[..]), None);
    /// ```
    fn get;

    /// The stored key and the value of `key`, if the map holds it.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<&'static str, u32> = zelk::Map {
    ///     key: 12913932095322966823,
    ///     disps: &[(0, 0)],
    ///     entries: &[("b", 2), ("a", 1)],
    /// };
    /// assert_eq!(M.get_key_value("a"), Some((&"a", &1)));
    /// ```
    fn get_key_value;

    /// The same as [`get_key_value`](Self::get_key_value).
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<u64, &'static str> = zelk::Map { key: 3, disps: &[(0, 0)], entries: &[(9, "nine")] };
    /// assert_eq!(M.get_entry(&9), Some((&9, &"nine")));
    /// ```
    fn get_entry;

    /// Whether the map holds `key`.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<i8, ()> = zelk::Map { key: 0, disps: &[(0, 0)], entries: &[(-1, ())] };
    /// assert!(M.contains_key(&-1));
    /// assert!(!M.contains_key(&1));
    /// ```
    fn contains_key;

    {
        // Always inlined, so that a lookup in a `static` table sees the table's
        // sizes as constants and its remainders become multiplications.
        #[inline(always)]
        fn find<Q>(&self, key: &Q) -> Option<&'static (K, V)>
        where
            K: Borrow<Q>,
            Q: ?Sized + ZelkHash + Eq,
        {
            let entries: &'static [(K, V)] = self.entries;
            let s = slot(hash(key, self.key), self.disps, entries.len())?;
            let entry = entries.get(s)?;
            if entry.0.borrow() == key {
                Some(entry)
            } else {
                None
            }
        }
    }

    /// An iterator over the entries, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<&'static str, u32> = zelk::Map {
    ///     key: 12913932095322966823,
    ///     disps: &[(0, 0)],
    ///     entries: &[("b", 2), ("a", 1)],
    /// };
    /// let sum: u32 = M.iter().map(|(_, v)| v).sum();
    /// assert_eq!(sum, 3);
    /// ```
    fn iter;

    /// An iterator over the keys, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<&'static str, u32> = zelk::Map {
    ///     key: 12913932095322966823,
    ///     disps: &[(0, 0)],
    ///     entries: &[("b", 2), ("a", 1)],
    /// };
    /// let mut keys: Vec<_> = M.keys().copied().collect();
    /// keys.sort();
    /// assert_eq!(keys, ["a", "b"]);
    /// ```
    fn keys;

    /// An iterator over the values, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// static M: zelk::Map<bool, &'static str> = zelk::Map { key: 1, disps: &[(0, 0)], entries: &[(true, "yes")] };
    /// assert_eq!(M.values().collect::<Vec<_>>(), [&"yes"]);
    /// ```
    fn values;
}
