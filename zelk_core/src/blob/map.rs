//! `blob::Map`: a map read in place from a blob.

use core::fmt;
use core::marker::PhantomData;

use super::header::{self, Expected, Layout};
use super::{candidate, record, Error, Key, Value};

/// A static map read in place from the bytes of a blob that
/// `zelk_build::blob::MapBuilder` writes: the table of `zelk_map!` over the
/// same entries, with its lookups, for tables too large to compile as
/// source.
///
/// A crate includes the blob that its build script wrote:
///
/// ```ignore
/// static UNITS: zelk::blob::Map<&str, &str> =
///     zelk::blob::Map::new(include_bytes!(concat!(env!("OUT_DIR"), "/units.zelk")));
/// ```
///
/// Here the blob is built at hand, as the build script would build it:
///
/// ```
/// let mut units = zelk_build::blob::MapBuilder::new();
/// units.entry("km", "kilometre").entry("kg", "kilogram");
/// let bytes: &'static [u8] = units.build()?.into_bytes().leak();
/// let units = zelk::blob::Map::<&str, &str>::new(bytes);
///
/// assert_eq!(units.get("km"), Some("kilometre"));
/// assert_eq!(units.get("furlong"), None);
/// for (symbol, name) in units {
///     assert_eq!(units.get(symbol), Some(name));
/// }
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub struct Map<K, V> {
    layout: Layout,
    types: PhantomData<fn() -> (K, V)>,
}

impl<K: Key, V: Value> Map<K, V> {
    /// The bytes of a record of this map's blob.
    const RECORD: usize = K::WIDTH + V::WIDTH;

    const EXPECTED: Expected = Expected {
        shape: header::SHAPE_MAP,
        key_kind: K::KIND,
        key_array: K::ARRAY,
        value_kind: V::KIND,
        record: Self::RECORD,
    };

    /// The map of the blob `bytes`. Its header is checked against the map's
    /// type (see [What `new` checks](super#what-new-checks)).
    ///
    /// # Panics
    ///
    /// When the bytes are not the blob of a map of this type, with the
    /// message of the [`Error`]; in a `static` or `const`, this is a compile
    /// error.
    ///
    /// ```compile_fail
    /// // error[E0080]: evaluation panicked: zelk::blob: not a zelk blob: wrong magic number
    /// static M: zelk::blob::Map<&str, u32> = zelk::blob::Map::new(b"GIF89a");
    /// ```
    #[must_use]
    pub const fn new(bytes: &'static [u8]) -> Self {
        match Self::try_new(bytes) {
            Ok(map) => map,
            Err(error) => panic!("{}", error.message()),
        }
    }

    /// The map of the blob `bytes`, or why they are not the blob of a map
    /// of this type.
    ///
    /// # Errors
    ///
    /// The [`Error`] that [`new`](Self::new) panics with.
    ///
    /// ```
    /// use zelk::blob::{ErrorKind, Map};
    ///
    /// let error = Map::<&str, u32>::try_new(b"GIF89a").unwrap_err();
    /// assert_eq!(error.kind(), ErrorKind::Magic);
    /// ```
    pub const fn try_new(bytes: &'static [u8]) -> Result<Self, Error> {
        match header::parse(bytes, &Self::EXPECTED) {
            Ok(layout) => Ok(Map {
                layout,
                types: PhantomData,
            }),
            Err(error) => Err(error),
        }
    }

    /// The value of `key`, if the map holds it.
    ///
    /// ```
    /// let mut ports = zelk_build::blob::MapBuilder::new();
    /// ports.entry("http", 80u16).entry("https", 443u16).entry("ssh", 22u16);
    /// let ports = zelk::blob::Map::<&str, u16>::new(ports.build()?.into_bytes().leak());
    /// assert_eq!(ports.get("https"), Some(443));
    /// assert_eq!(ports.get("gopher"), None);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline(always)]
    pub fn get(&self, key: &K::Query) -> Option<V> {
        let rec = candidate(&self.layout, key, Self::RECORD)?;
        let (key_part, value_part) = rec.split_at_checked(K::WIDTH)?;
        if K::matches(key, key_part, self.layout.key_bytes) {
            V::read(value_part, self.layout.value_bytes)
        } else {
            None
        }
    }

    /// Whether the map holds `key`.
    ///
    /// ```
    /// let mut ports = zelk_build::blob::MapBuilder::new();
    /// ports.entry("http", 80u16).entry("https", 443u16).entry("ssh", 22u16);
    /// let ports = zelk::blob::Map::<&str, u16>::new(ports.build()?.into_bytes().leak());
    /// assert!(ports.contains_key("ssh"));
    /// assert!(!ports.contains_key("SSH"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline(always)]
    pub fn contains_key(&self, key: &K::Query) -> bool {
        self.get(key).is_some()
    }

    /// An iterator over the entries, in the table's slot order.
    ///
    /// ```
    /// let mut ports = zelk_build::blob::MapBuilder::new();
    /// ports.entry("http", 80u16).entry("https", 443u16).entry("ssh", 22u16);
    /// let ports = zelk::blob::Map::<&str, u16>::new(ports.build()?.into_bytes().leak());
    /// let total: u32 = ports.iter().map(|(_, port)| u32::from(port)).sum();
    /// assert_eq!(total, 545);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn iter(&self) -> Iter<K, V> {
        Iter {
            layout: self.layout,
            slot: 0,
            types: PhantomData,
        }
    }
}

impl<K, V> Map<K, V> {
    /// The number of entries.
    ///
    /// ```
    /// let flags: zelk_build::blob::MapBuilder<u64, bool> = [(1, true), (2, false)].into_iter().collect();
    /// let flags = zelk::blob::Map::<u64, bool>::new(flags.build()?.into_bytes().leak());
    /// assert_eq!(flags.len(), 2);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub const fn len(&self) -> usize {
        self.layout.len as usize
    }

    /// Whether the map has no entries.
    ///
    /// ```
    /// let none = zelk_build::blob::MapBuilder::<u64, bool>::new();
    /// let none = zelk::blob::Map::<u64, bool>::new(none.build()?.into_bytes().leak());
    /// assert!(none.is_empty());
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub const fn is_empty(&self) -> bool {
        self.layout.len == 0
    }
}

/// The empty map.
///
/// ```
/// let empty: zelk::blob::Map<&str, u32> = Default::default();
/// assert_eq!(empty.get("a"), None);
/// ```
impl<K, V> Default for Map<K, V> {
    fn default() -> Self {
        Map {
            layout: Layout::EMPTY,
            types: PhantomData,
        }
    }
}

impl<K, V> Clone for Map<K, V> {
    fn clone(&self) -> Self {
        *self
    }
}

impl<K, V> Copy for Map<K, V> {}

/// The entries, in the table's slot order.
///
/// ```
/// let empty: zelk::blob::Map<char, u8> = Default::default();
/// for (key, value) in empty {
///     unreachable!("{key} {value}");
/// }
/// ```
impl<K: Key, V: Value> IntoIterator for Map<K, V> {
    type Item = (K, V);
    type IntoIter = Iter<K, V>;

    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

impl<K: Key, V: Value> IntoIterator for &Map<K, V> {
    type Item = (K, V);
    type IntoIter = Iter<K, V>;

    fn into_iter(self) -> Iter<K, V> {
        self.iter()
    }
}

impl<K: Key + fmt::Debug, V: Value + fmt::Debug> fmt::Debug for Map<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// The entries of a [`Map`], in its slot order: keys and values by value,
/// text and bytes pointing into the blob.
///
/// ```
/// let empty: zelk::blob::Map<u8, u8> = Default::default();
/// assert_eq!(empty.iter().count(), 0);
/// ```
pub struct Iter<K, V> {
    layout: Layout,
    slot: usize,
    types: PhantomData<fn() -> (K, V)>,
}

impl<K: Key, V: Value> Iterator for Iter<K, V> {
    type Item = (K, V);

    fn next(&mut self) -> Option<(K, V)> {
        while self.slot < self.layout.len as usize {
            let rec = record(&self.layout, self.slot, Map::<K, V>::RECORD);
            self.slot += 1;
            let Some((key_part, value_part)) = rec.and_then(|r| r.split_at_checked(K::WIDTH))
            else {
                continue;
            };
            if let (Some(key), Some(value)) = (
                K::read(key_part, self.layout.key_bytes),
                V::read(value_part, self.layout.value_bytes),
            ) {
                return Some((key, value));
            }
        }
        None
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (
            0,
            Some((self.layout.len as usize).saturating_sub(self.slot)),
        )
    }
}

impl<K, V> Clone for Iter<K, V> {
    fn clone(&self) -> Self {
        Iter {
            layout: self.layout,
            slot: self.slot,
            types: PhantomData,
        }
    }
}

impl<K, V> fmt::Debug for Iter<K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Iter").field("slot", &self.slot).finish()
    }
}
