//! `Map`: the table of `zelk_map!`, entries in slot order.

use core::borrow::Borrow;
use core::fmt;
use core::hash::{Hash, Hasher};
use core::marker::PhantomData;
use core::ops::Index;

use crate::hash::ZelkHash;
use crate::hashed::{HashKind, HashedBy, Seeded};
use crate::iter::{Iter, Keys, Values};
use crate::table::Table;

/// A static map built at compile time by [`zelk_map!`](crate#macros), with a
/// minimal perfect hash over its keys: a lookup hashes the key once and
/// compares it with the one entry that can hold it.
///
/// Iteration visits the entries in the table's own (slot) order; use
/// [`OrderedMap`](crate::OrderedMap) to keep the order of writing.
///
/// The fields are set by the macro and are not part of the interface.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_map, Map};
///
/// static PORTS: Map<&str, u16> = zelk_map! {
///     "http" => 80,
///     "https" => 443,
///     "ssh" => 22,
/// };
///
/// assert_eq!(PORTS.get("https"), Some(&443));
/// assert_eq!(PORTS["ssh"], 22);
/// assert!(!PORTS.contains_key("gopher"));
/// assert_eq!(PORTS.len(), 3);
/// for (name, port) in PORTS {
///     assert_eq!(PORTS.get(*name), Some(port));
/// }
/// # }
/// ```
pub struct Map<K: 'static, V: 'static, H: HashKind> {
    #[doc(hidden)]
    pub key: <H as Seeded>::Seed,
    #[doc(hidden)]
    pub disps: &'static [(u32, u32)],
    #[doc(hidden)]
    pub entries: &'static [(K, V)],
}

impl<K, V, H: HashKind> Map<K, V, H> {
    /// The number of entries.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::Map<char, u8> = zelk::zelk_map! { 'x' => 1, 'y' => 2 };
    /// assert_eq!(M.len(), 2);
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
    /// const EMPTY: zelk::Map<u32, ()> = zelk::zelk_map! {};
    /// assert!(EMPTY.is_empty());
    /// assert_eq!(EMPTY.get(&5), None);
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
    /// static M: zelk::Map<&[u8], u32> = zelk::zelk_map! { b"a" => 1, b"b" => 2 };
    /// assert_eq!(M.get(&b"a"[..]), Some(&1));
    /// assert_eq!(M.get(b"b".as_slice()), Some(&2));
    /// assert_eq!(M.get(&b"c"[..]), None);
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
    /// static M: zelk::Map<&str, u32> = zelk::zelk_map! { "a" => 1, "b" => 2 };
    /// let owned = String::from("a");
    /// let (key, value): (&'static &str, &'static u32) = M.get_key_value(owned.as_str()).unwrap();
    /// assert_eq!((*key, *value), ("a", 1));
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
    /// static M: zelk::Map<i8, ()> = zelk::zelk_map! { -1i8 => () };
    /// assert!(M.contains_key(&-1));
    /// assert!(!M.contains_key(&1));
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

    /// An iterator over the entries, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::Map<&str, u32> = zelk::zelk_map! { "a" => 1, "b" => 2 };
    /// let sum: u32 = M.iter().map(|(_, v)| v).sum();
    /// assert_eq!(sum, 3);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn iter(&self) -> Iter<'static, K, V> {
        Iter::new(self.entries)
    }

    /// An iterator over the keys, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::Map<&str, u32> = zelk::zelk_map! { "a" => 1, "b" => 2 };
    /// let mut keys: Vec<_> = M.keys().copied().collect();
    /// keys.sort();
    /// assert_eq!(keys, ["a", "b"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn keys(&self) -> Keys<'static, K, V> {
        Keys::new(self.entries)
    }

    /// An iterator over the values, in the table's slot order.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// static M: zelk::Map<bool, &str> = zelk::zelk_map! { true => "yes" };
    /// assert_eq!(M.values().collect::<Vec<_>>(), [&"yes"]);
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub fn values(&self) -> Values<'static, K, V> {
        Values::new(self.entries)
    }

    /// The map's data as the lookup core reads it: entries in slot order.
    #[inline(always)]
    pub(crate) const fn table(&self) -> Table<K, V, H> {
        Table {
            key: self.key,
            disps: self.disps,
            idxs: None,
            entries: self.entries,
            hasher: PhantomData,
        }
    }
}

impl<V, H: HashKind> Map<&'static str, V, H> {
    /// The value of `key`, if the map holds it, as a `const fn`: usable in
    /// constant expressions, where [`get`](Self::get) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    /// At run time it gives what `get` gives.
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const PORTS: zelk::Map<&str, u16> = zelk::zelk_map! { "http" => 80, "https" => 443 };
    /// const HTTPS: Option<&u16> = PORTS.const_get("https");
    /// const _: () = assert!(PORTS.const_get("gopher").is_none());
    /// assert_eq!(HTTPS, Some(&443));
    /// # }
    /// ```
    #[inline]
    #[must_use]
    pub const fn const_get(&self, key: &str) -> Option<&'static V> {
        self.table().const_get(key)
    }
}

impl<V, H: HashKind> Map<&'static [u8], V, H> {
    /// The value of `key`, if the map holds it, as a `const fn`: usable in
    /// constant expressions, where [`get`](Self::get) is not. See
    /// [Lookups in constant expressions](crate#lookups-in-constant-expressions).
    ///
    /// # Example
    ///
    /// ```
    /// # #[cfg(feature = "macros")] {
    /// const MAGIC: zelk::Map<&[u8], &str> = zelk::zelk_map! { b"GIF8" => "gif", b"\x89PNG" => "png" };
    /// const PNG: Option<&&str> = MAGIC.const_get(b"\x89PNG");
    /// assert_eq!(PNG, Some(&"png"));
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
/// let empty: zelk::Map<&str, u32> = Default::default();
/// assert!(empty.is_empty());
/// assert_eq!(empty.get("a"), None);
/// ```
impl<K, V, H: HashKind> Default for Map<K, V, H> {
    #[inline]
    fn default() -> Self {
        Map {
            key: 0,
            disps: &[],
            entries: &[],
        }
    }
}

impl<K, V, H: HashKind> Clone for Map<K, V, H> {
    #[inline]
    fn clone(&self) -> Self {
        *self
    }
}

impl<K, V, H: HashKind> Copy for Map<K, V, H> {}

/// The entries, in the table's slot order, as `'static` references: the map
/// is `Copy`, so `for (k, v) in MAP` works on a `static` or `const` table.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static M: zelk::Map<&str, u32> = zelk::zelk_map! { "a" => 1, "b" => 2 };
/// let mut total = 0;
/// for (_, value) in M {
///     total += value;
/// }
/// assert_eq!(total, 3);
/// # }
/// ```
impl<K, V, H: HashKind> IntoIterator for Map<K, V, H> {
    type Item = (&'static K, &'static V);
    type IntoIter = Iter<'static, K, V>;

    #[inline]
    fn into_iter(self) -> Iter<'static, K, V> {
        self.iter()
    }
}

impl<'a, K, V, H: HashKind> IntoIterator for &'a Map<K, V, H> {
    type Item = (&'a K, &'a V);
    type IntoIter = Iter<'a, K, V>;

    #[inline]
    fn into_iter(self) -> Iter<'a, K, V> {
        self.iter()
    }
}

impl<K, V, Q, H: HashKind> Index<&Q> for Map<K, V, H>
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
            None => panic!("zelk::Map: key not found"),
        }
    }
}

/// Two maps are equal when they hold the same entries, in any slot order.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// static A: zelk::Map<u8, char> = zelk::zelk_map! { 1u8 => 'a', 2u8 => 'b' };
/// static B: zelk::Map<u8, char> = zelk::zelk_map! { 2u8 => 'b', 1u8 => 'a' };
/// static C: zelk::Map<u8, char> = zelk::zelk_map! { 1u8 => 'a', 2u8 => 'c' };
/// assert_eq!(A, B);
/// assert_ne!(A, C);
/// # }
/// ```
impl<K: HashedBy<H> + Eq, V: PartialEq, H: HashKind> PartialEq for Map<K, V, H> {
    fn eq(&self, other: &Self) -> bool {
        self.len() == other.len() && self.table().entries_in(&other.table())
    }
}

impl<K: HashedBy<H> + Eq, V: Eq, H: HashKind> Eq for Map<K, V, H> {}

/// Consistent with equality: the entries' hashes are combined in a way that
/// does not depend on their order.
///
/// # Example
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use std::collections::HashSet;
///
/// static A: zelk::Map<u8, char> = zelk::zelk_map! { 1u8 => 'a', 2u8 => 'b' };
/// static B: zelk::Map<u8, char> = zelk::zelk_map! { 2u8 => 'b', 1u8 => 'a' };
/// let tables: HashSet<zelk::Map<u8, char>> = [A, B].into_iter().collect();
/// assert_eq!(tables.len(), 1);
/// # }
/// ```
impl<K: Hash, V: Hash, H: HashKind> Hash for Map<K, V, H> {
    fn hash<S: Hasher>(&self, state: &mut S) {
        state.write_usize(self.len());
        state.write_u64(crate::hash::unordered_hash(self.entries));
    }
}

impl<K: fmt::Debug, V: fmt::Debug, H: HashKind> fmt::Debug for Map<K, V, H> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}
