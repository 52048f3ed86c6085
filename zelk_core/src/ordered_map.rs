//! `OrderedMap`: the table of `zelk_ordered_map!`, entries in the order written.

use core::borrow::Borrow;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;
use core::ops::Index;

use crate::hash::ZelkHash;
use crate::hashed::{HashKind, HashedBy, Seeded};
use crate::iter::{Iter, Keys, Values};
use crate::table::Table;

/// A static map built at compile time by [`zelk_ordered_map!`](crate#macros)
/// that keeps the order in which its entries were written: iteration follows
/// it, and every entry has a position ([`get_index`](Self::get_index),
/// [`get_index_of`](Self::get_index_of), `map[i]`). Lookups cost the same as
/// in a [`Map`](crate::Map) plus one read of the slot's position.
///
/// The fields are set by the macro and are not part of the interface.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_ordered_map, OrderedMap};
///
/// static LEVELS: OrderedMap<&str, u8> = zelk_ordered_map! {
///     "debug" => 10,
///     "info" => 20,
///     "warn" => 30,
/// };
///
/// assert_eq!(LEVELS.get("info"), Some(&20));
/// assert_eq!(LEVELS.get_index_of("warn"), Some(2));
/// assert_eq!(LEVELS[0], 10);
/// assert_eq!(LEVELS.keys().copied().collect::<Vec<_>>(), ["debug", "info", "warn"]);
/// # }
/// ```
pub struct OrderedMap<K: 'static, V: 'static, H: HashKind> {
    #[doc(hidden)]
    pub key: <H as Seeded>::Seed,
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    #[doc(hidden)]
    pub idxs: &'static [usize],
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K, V, H: HashKind> OrderedMap<K, V, H> {
    /// The number of entries.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<char, u8> = zelk::zelk_ordered_map! { 'x' => 1 };
    /// assert_eq!(M.len(), 1);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn len(&self) -> usize {
        self.entries.len()
    }

    /// Whether the map has no entries.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const EMPTY: zelk::OrderedMap<&str, u8> = zelk::zelk_ordered_map! {};
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get("a"), None);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn is_empty(&self) -> bool {
        self.entries.is_empty()
    }

    /// The value of `key`, if the map holds it.
    ///
    /// The key is given in a borrowed form of the key type, as with std's
    /// `HashMap`: a `&str` for `&'static str` keys, a `&[u8]` for
    /// byte-string keys, a reference for the others.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.get("a"), Some(&1));
    /// assert_eq!(M.get("z"), None);
    /// # }
    /// ```
    #[inline]
    pub fn get<Q>(&self, key: &Q) -> Option<&'static V>
    where
        K: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.table().find(key).map(|(_, (_, value))| value)
    }

    /// The stored key and the value of `key`, if the map holds it.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.get_key_value("b"), Some((&"b", &2)));
    /// # }
    /// ```
    #[inline]
    pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
    where
        K: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.table().find(key).map(|(_, (k, v))| (k, v))
    }

    /// Whether the map holds `key`.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert!(M.contains_key("a"));
    /// assert!(!M.contains_key("ab"));
    /// # }
    /// ```
    #[inline]
    pub fn contains_key<Q>(&self, key: &Q) -> bool
    where
        K: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.table().find(key).is_some()
    }

    /// The position of `key` in the order of writing, if the map holds it.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.get_index_of("a"), Some(0));
    /// assert_eq!(M.get_index_of("c"), None);
    /// # }
    /// ```
    #[inline]
    pub fn get_index_of<Q>(&self, key: &Q) -> Option<usize>
    where
        K: Borrow<Q>,
        Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
    {
        self.table().find(key).map(|(index, _)| index)
    }

    /// The entry at position `index` in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.get_index(1), Some((&"b", &2)));
    /// assert_eq!(M.get_index(2), None);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn get_index(&self, index: usize) -> Option<(&'static K, &'static V)> {
        let entries: &'static [(K, V)] = self.entries;
        if index < entries.len() {
            let (k, v) = &entries[index];
            Some((k, v))
        } else {
            None
        }
    }

    /// The first entry written, or `None` for an empty map.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.first(), Some((&"a", &1)));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn first(&self) -> Option<(&'static K, &'static V)> {
        self.get_index(0)
    }

    /// The last entry written, or `None` for an empty map.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.last(), Some((&"b", &2)));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn last(&self) -> Option<(&'static K, &'static V)> {
        match self.entries.len().checked_sub(1) {
            Some(index) => self.get_index(index),
            None => None,
        }
    }

    /// The entries as a slice of `(key, value)` pairs, in the order of
    /// writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// let entries: &'static [(&str, u32)] = M.as_slice();
    /// assert_eq!(entries, [("a", 1), ("b", 2)]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn as_slice(&self) -> &'static [(K, V)] {
        self.entries
    }

    /// An iterator over the entries, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.iter().collect::<Vec<_>>(), [(&"a", &1), (&"b", &2)]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn iter(&self) -> Iter<'static, K, V> {
        Iter::new(self.entries)
    }

    /// An iterator over the keys, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.keys().collect::<Vec<_>>(), [&"a", &"b"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn keys(&self) -> Keys<'static, K, V> {
        Keys::new(self.entries)
    }

    /// An iterator over the values, in the order of writing.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
    /// assert_eq!(M.values().copied().collect::<Vec<_>>(), [1, 2]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn values(&self) -> Values<'static, K, V> {
        Values::new(self.entries)
    }

    /// The map's data as the lookup core reads it: slots lead to positions
    /// through `idxs`.
    #[inline(always)]
    pub(crate) const fn table(&self) -> Table<K, V, H> {
        Table {
            key: self.key,
            disps: self.disps,
            idxs: Some(self.idxs),
            entries: self.entries,
            hasher: PhantomData,
        }
    }
}

impl<V, H: HashKind> OrderedMap<&'static str, V, H> {
    /// The value of `key`, if the map holds it, as a `const fn`: usable in
    /// constant expressions, where [`get`](Self::get) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    /// At run time it gives what `get` gives.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const LEVELS: zelk::OrderedMap<&str, u8> = zelk::zelk_ordered_map! { "debug" => 10, "info" => 20 };
    /// const INFO: Option<&u8> = LEVELS.const_get("info");
    /// const _: () = assert!(LEVELS.const_get("trace").is_none());
    /// assert_eq!(INFO, Some(&20));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_get(&self, key: &str) -> Option<&'static V> {
        self.table().const_get(key)
    }
}

impl<V, H: HashKind> OrderedMap<&'static [u8], V, H> {
    /// The value of `key`, if the map holds it, as a `const fn`: usable in
    /// constant expressions, where [`get`](Self::get) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const MAGIC: zelk::OrderedMap<&[u8], &str> = zelk::zelk_ordered_map! { b"GIF8" => "gif", b"%PDF" => "pdf" };
    /// const PDF: Option<&&str> = MAGIC.const_get(b"%PDF");
    /// assert_eq!(PDF, Some(&"pdf"));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_get(&self, key: &[u8]) -> Option<&'static V> {
        self.table().const_get(key)
    }
}

/// The empty map.
///
/// # Example
///
/// ```
/// let empty: zelk::OrderedMap<&str, u32> = Default::default();
/// assert!(empty.is_empty());
/// assert_eq!(empty.first(), None);
/// ```
impl<K, V, H: HashKind> Default for OrderedMap<K, V, H> {
    #[inline]
    fn default() -> Self {
        OrderedMap {
            key: 0,
            disps: &[],
            idxs: &[],
            entries: &[],
        }
    }
}

impl<K, V, H: HashKind> Clone for OrderedMap<K, V, H> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<K, V, H: HashKind> Copy for OrderedMap<K, V, H> {}

/// The entries, in the order of writing, as `'static` references: the map
/// is `Copy`, so `for (k, v) in MAP` works on a `static` or `const` table.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
/// let mut keys = Vec::new();
/// for (key, _) in M {
///     keys.push(*key);
/// }
/// assert_eq!(keys, ["a", "b"]);
/// # }
/// ```
impl<K, V, H: HashKind> IntoIterator for OrderedMap<K, V, H> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<'static, K, V>;

    #[inline]
    fn into_iter(self) -> Iter<'static, K, V> {
        self.iter()
    }
}

impl<'a, K, V, H: HashKind> IntoIterator for &'a OrderedMap<K, V, H> {
    type Item = (&'a K, &'a V);
    type IntoIter = Iter<'a, K, V>;

    #[inline]
    fn into_iter(self) -> Iter<'a, K, V> {
        self.iter()
    }
}

impl<K, V, Q, H: HashKind> Index<&Q> for OrderedMap<K, V, H>
where
    K: Borrow<Q>,
    Q: ?Sized + ZelkHash + HashedBy<H> + Eq,
{
    type Output = V;

    /// The value of `key`.
    ///
    /// # Panics
    ///
    /// When the map does not hold `key`.
    #[inline]
    fn index(&self, key: &Q) -> &V {
        match self.get(key) {
            Some(value) => value,
            None => panic!("zelk::OrderedMap: key not found"),
        }
    }
}

/// The value at position `index` in the order of writing, as indexmap's
/// `map[i]` gives it.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::OrderedMap<&str, u32> = zelk::zelk_ordered_map! { "a" => 1, "b" => 2 };
/// assert_eq!(M[1], 2);
/// assert_eq!(M["b"], 2);
/// # }
/// ```
impl<K, V, H: HashKind> Index<usize> for OrderedMap<K, V, H> {
    type Output = V;

    /// The value at position `index`.
    ///
    /// # Panics
    ///
    /// When `index` is not less than the number of entries.
    #[inline]
    fn index(&self, index: usize) -> &V {
        match self.get_index(index) {
            Some((_, value)) => value,
            None => panic!(
                "zelk::OrderedMap: index {index} out of range for {} entries",
                self.len()
            ),
        }
    }
}

/// Two ordered maps are equal when they hold the same entries in the same
/// order.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::OrderedMap<u8, char> = zelk::zelk_ordered_map! { 1u8 => 'a', 2u8 => 'b' };
/// static B: zelk::OrderedMap<u8, char> = zelk::zelk_ordered_map! { 1u8 => 'a', 2u8 => 'b' };
/// static C: zelk::OrderedMap<u8, char> = zelk::zelk_ordered_map! { 2u8 => 'b', 1u8 => 'a' };
/// assert_eq!(A, B);
/// assert_ne!(A, C);
/// # }
/// ```
impl<K: PartialEq, V: PartialEq, H: HashKind> PartialEq for OrderedMap<K, V, H> {
    fn eq(&self, other: &Self) -> bool {
        self.entries == other.entries
    }
}

impl<K: Eq, V: Eq, H: HashKind> Eq for OrderedMap<K, V, H> {}

/// Consistent with equality: the entries are hashed in order.
impl<K: Hash, V: Hash, H: HashKind> Hash for OrderedMap<K, V, H> {
    fn hash<S: Hasher>(&self, state: &mut S) {
        self.entries.hash(state);
    }
}

impl<K: fmt::Debug, V: fmt::Debug, H: HashKind> fmt::Debug for OrderedMap<K, V, H> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}
