//! `blob::Map` and `blob::OrderedMap`: maps read in place from a blob, and
//! the base of the sets.

use core::fmt;
use core::hash::{Hash, Hasher};
use core::iter::FusedIterator;
use core::marker::PhantomData;

use super::header::{self, Error, ErrorKind, Expected, Layout};
use super::table::{InsertionOrder, Order, SlotOrder, Table, View};
use super::{Key, Value};

/// A map read in place from the bytes of a blob that
/// `zelk_build::blob::MapBuilder` writes: the table of `zelk_map!` over the
/// same entries, with its lookups, for tables too large to compile as
/// source.
///
/// The bytes `B` are a `&'static [u8]` for a `static` (the default), or
/// anything that holds bytes, `B: AsRef<[u8]>`: a `Vec<u8>` read from a
/// file, a `Box<[u8]>`, an `Arc<[u8]>`, a memory map. `O` is the order of
/// the entries; [`OrderedMap`] names the other one.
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
pub struct Map<K, V, B = &'static [u8], O: Order = SlotOrder> {
    table: Table<B>,
    types: Types<K, V, O>,
}

/// The types a map reads its bytes as; it holds none of them.
type Types<K, V, O> = PhantomData<fn() -> (K, V, O)>;

/// A map read in place from a blob that
/// `zelk_build::blob::OrderedMapBuilder` writes: the table of
/// `zelk_ordered_map!` over the same entries (the same hash key,
/// displacements, slot order and index), which keeps the order of adding.
/// It has every method of [`Map`], iteration in that order, and the
/// positions of `zelk::OrderedMap`: [`get_index`](Map::get_index),
/// [`get_index_of`](Map::get_index_of), [`first`](Map::first) and
/// [`last`](Map::last).
///
/// ```
/// let mut levels = zelk_build::blob::OrderedMapBuilder::new();
/// levels.entry("debug", 10u8).entry("info", 20).entry("warn", 30);
/// let levels = zelk::blob::OrderedMap::<&str, u8>::new(levels.build()?.into_bytes().leak());
///
/// assert_eq!(levels.get("info"), Some(20));
/// assert_eq!(levels.get_index_of("warn"), Some(2));
/// assert_eq!(levels.keys().collect::<Vec<_>>(), ["debug", "info", "warn"]);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type OrderedMap<K, V, B = &'static [u8]> = Map<K, V, B, InsertionOrder>;

impl<K: Key, V: Value, O: Order> Map<K, V, &'static [u8], O> {
    /// The map of the blob `bytes`. Its header is checked against the map's
    /// type (see [What `new` checks](super#what-new-checks)); the entries
    /// are checked by [`check`](Self::check).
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
            // Panicking here, not in a helper, keeps the compile error's
            // notes to this call.
            Err(error) => panic!("{}", error.sentence(&mut [0; header::SENTENCE])),
        }
    }

    /// The map of the blob `bytes`, or why they are not the blob of a map
    /// of this type: the checks of [`new`](Self::new), of the header only.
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
                table: Table { bytes, layout },
                types: PhantomData,
            }),
            Err(error) => Err(error),
        }
    }
}

impl<K: Key, V: Value, B: AsRef<[u8]>, O: Order> Map<K, V, B, O> {
    /// The bytes of a record of this map's blob.
    const RECORD: usize = K::WIDTH + V::WIDTH;

    const EXPECTED: Expected = Expected {
        shape: if V::KIND == header::NO_VALUE {
            O::SET_SHAPE
        } else {
            O::MAP_SHAPE
        },
        key_kind: K::KIND,
        key_array: K::ARRAY,
        value_kind: V::KIND,
        record: Self::RECORD,
        indexed: O::INDEXED,
    };

    /// The map of the blob `bytes`, read at run time (from a file, say),
    /// with every entry checked as [`check`](Self::check) does: after it
    /// succeeds, [`get`](Self::get) finds every stored key and
    /// [`iter`](Self::iter) yields each entry once. Lookups give text and
    /// bytes borrowed from the map.
    ///
    /// # Errors
    ///
    /// The [`Error`] of the header's checks (those of `new`), or of the
    /// first entry that is not a key and a value of the map's types, or
    /// not found where its slot says.
    ///
    /// ```
    /// use zelk::blob::{ErrorKind, Map};
    ///
    /// let mut units = zelk_build::blob::MapBuilder::new();
    /// units.entry("km", "kilometre").entry("kg", "kilogram");
    /// let bytes: Vec<u8> = units.build()?.into_bytes(); // or std::fs::read(path)?
    ///
    /// let units = Map::<&str, &str, Vec<u8>>::from_bytes(bytes.clone())?;
    /// assert_eq!(units.get("kg"), Some("kilogram"));
    ///
    /// let mut damaged = bytes;
    /// let last = damaged.len() - 1;
    /// damaged[last] = 0xff; // the last byte of a text, no longer UTF-8
    /// let error = Map::<&str, &str, Vec<u8>>::from_bytes(damaged).unwrap_err();
    /// assert_eq!(error.kind(), ErrorKind::Entry);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    pub fn from_bytes(bytes: B) -> Result<Self, Error> {
        let layout = header::parse(bytes.as_ref(), &Self::EXPECTED)?;
        let map = Map {
            table: Table { bytes, layout },
            types: PhantomData,
        };
        map.check()?;
        Ok(map)
    }

    /// Checks every entry, in time linear in the blob's size: each record's
    /// key and value are of the map's types (text is UTF-8, spans lie in
    /// their areas) and each stored key is found at its own slot. A
    /// `static`'s `new` checks the header only, because rustc's constant
    /// evaluation is too slow for more; this checks the rest at run time.
    ///
    /// # Errors
    ///
    /// The [`Error`] of the first entry that fails.
    ///
    /// ```
    /// let mut ports = zelk_build::blob::MapBuilder::new();
    /// ports.entry("http", 80u16).entry("ssh", 22u16);
    /// let ports = zelk::blob::Map::<&str, u16>::new(ports.build()?.into_bytes().leak());
    /// assert_eq!(ports.check(), Ok(()));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn check(&self) -> Result<(), Error> {
        let table = self.table.view();
        let (key_area, value_area) = table.areas();
        let entry_error = |message| Error::new(ErrorKind::Entry, message);
        for entry in 0..self.len() {
            let (key_part, value_part) = table
                .record(entry, Self::RECORD)
                .and_then(|record| record.split_at_checked(K::WIDTH))
                .ok_or(header::TRUNCATED)?;
            let key = K::read(key_part, key_area).map_err(entry_error)?;
            V::read(value_part, value_area).map_err(entry_error)?;
            let found = table
                .slot(K::query(&key))
                .and_then(|slot| table.entry_at(slot, O::INDEXED));
            if found != Some(entry) {
                return Err(Error::new(
                    ErrorKind::Misplaced,
                    "zelk::blob: a damaged table: a stored key is not found at its own slot",
                ));
            }
        }
        Ok(())
    }

    /// The entry that `key` is, and its key's and value's parts.
    #[inline(always)]
    fn find(&self, key: &K::Query) -> Option<(usize, &[u8], &[u8])> {
        let (entry, record) = self.table.view().candidate(key, Self::RECORD, O::INDEXED)?;
        let (key_part, value_part) = record.split_at_checked(K::WIDTH)?;
        K::matches(key, key_part, self.table.view().areas().0)
            .then_some((entry, key_part, value_part))
    }

    /// The key and value of entry `entry`, if its bytes are a key and a
    /// value of the map's types.
    #[inline]
    fn entry(&self, entry: usize) -> Option<(K::Read<'_>, V::Read<'_>)> {
        read_entry::<K, V>(self.table.view(), entry)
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
    pub fn get(&self, key: &K::Query) -> Option<V::Read<'_>> {
        let (_, _, value_part) = self.find(key)?;
        V::read(value_part, self.table.view().areas().1).ok()
    }

    /// The stored key and the value of `key`, if the map holds it.
    ///
    /// ```
    /// let mut magic = zelk_build::blob::MapBuilder::new();
    /// magic.entry(*b"%PDF", "pdf").entry(*b"GIF8", "gif");
    /// let magic = zelk::blob::Map::<[u8; 4], &str>::new(magic.build()?.into_bytes().leak());
    /// assert_eq!(magic.get_key_value(b"GIF8"), Some((*b"GIF8", "gif")));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    pub fn get_key_value(&self, key: &K::Query) -> Option<(K::Read<'_>, V::Read<'_>)> {
        let (entry, _, _) = self.find(key)?;
        self.entry(entry)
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

    /// An iterator over the entries, in the table's order (slot order, or
    /// the order of adding for an [`OrderedMap`]).
    ///
    /// ```
    /// let mut ports = zelk_build::blob::MapBuilder::new();
    /// ports.entry("http", 80u16).entry("https", 443u16).entry("ssh", 22u16);
    /// let ports = zelk::blob::Map::<&str, u16>::new(ports.build()?.into_bytes().leak());
    /// let total: u32 = ports.iter().map(|(_, port)| u32::from(port)).sum();
    /// assert_eq!(total, 545);
    /// assert_eq!(ports.iter().len(), 3);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn iter(&self) -> Iter<'_, K, V> {
        Iter {
            table: self.table.view(),
            next: 0,
            types: PhantomData,
        }
    }

    /// An iterator over the keys, in the table's order.
    ///
    /// ```
    /// let freq: zelk_build::blob::MapBuilder<&str, u32> = [("the", 7), ("of", 4)].into_iter().collect();
    /// let freq = zelk::blob::Map::<&str, u32>::new(freq.build()?.into_bytes().leak());
    /// let mut words: Vec<&str> = freq.keys().collect();
    /// words.sort();
    /// assert_eq!(words, ["of", "the"]);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn keys(&self) -> Keys<'_, K, V> {
        Keys { iter: self.iter() }
    }

    /// An iterator over the values, in the table's order.
    ///
    /// ```
    /// let freq: zelk_build::blob::MapBuilder<&str, u32> = [("the", 7), ("of", 4)].into_iter().collect();
    /// let freq = zelk::blob::Map::<&str, u32>::new(freq.build()?.into_bytes().leak());
    /// assert_eq!(freq.values().sum::<u32>(), 11);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[must_use]
    pub fn values(&self) -> Values<'_, K, V> {
        Values { iter: self.iter() }
    }
}

impl<K, V, B: AsRef<[u8]>, O: Order> Map<K, V, B, O> {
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
        self.table.layout.len as usize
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
        self.table.layout.len == 0
    }

    /// The blob's bytes.
    ///
    /// ```
    /// let empty = zelk_build::blob::MapBuilder::<u8, u8>::new().build()?.into_bytes();
    /// let map = zelk::blob::Map::<u8, u8, Vec<u8>>::from_bytes(empty.clone())?;
    /// assert_eq!(map.as_bytes(), empty);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    #[must_use]
    pub fn as_bytes(&self) -> &[u8] {
        self.table.bytes.as_ref()
    }

    /// The bytes the map was made of, given back.
    ///
    /// ```
    /// let empty = zelk_build::blob::MapBuilder::<u8, u8>::new().build()?.into_bytes();
    /// let map = zelk::blob::Map::<u8, u8, Vec<u8>>::from_bytes(empty.clone())?;
    /// assert_eq!(map.into_bytes(), empty);
    /// # Ok::<(), Box<dyn std::error::Error>>(())
    /// ```
    #[must_use]
    pub fn into_bytes(self) -> B {
        self.table.bytes
    }
}

impl<K: Key, V: Value, B: AsRef<[u8]>> Map<K, V, B, InsertionOrder> {
    /// The entry at position `index` in the order of adding.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedMapBuilder<&str, u8> = [("fetch", 1), ("build", 2)].into_iter().collect();
    /// let steps = zelk::blob::OrderedMap::<&str, u8>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.get_index(1), Some(("build", 2)));
    /// assert_eq!(steps.get_index(2), None);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn get_index(&self, index: usize) -> Option<(K::Read<'_>, V::Read<'_>)> {
        self.entry(index)
    }

    /// The position of `key` in the order of adding, if the map holds it.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedMapBuilder<&str, u8> = [("fetch", 1), ("build", 2)].into_iter().collect();
    /// let steps = zelk::blob::OrderedMap::<&str, u8>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.get_index_of("build"), Some(1));
    /// assert_eq!(steps.get_index_of("test"), None);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    pub fn get_index_of(&self, key: &K::Query) -> Option<usize> {
        let (entry, _, _) = self.find(key)?;
        Some(entry)
    }

    /// The first entry added.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedMapBuilder<&str, u8> = [("fetch", 1), ("build", 2)].into_iter().collect();
    /// let steps = zelk::blob::OrderedMap::<&str, u8>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.first(), Some(("fetch", 1)));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn first(&self) -> Option<(K::Read<'_>, V::Read<'_>)> {
        self.entry(0)
    }

    /// The last entry added.
    ///
    /// ```
    /// let steps: zelk_build::blob::OrderedMapBuilder<&str, u8> = [("fetch", 1), ("build", 2)].into_iter().collect();
    /// let steps = zelk::blob::OrderedMap::<&str, u8>::new(steps.build()?.into_bytes().leak());
    /// assert_eq!(steps.last(), Some(("build", 2)));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    #[inline]
    #[must_use]
    pub fn last(&self) -> Option<(K::Read<'_>, V::Read<'_>)> {
        self.entry(self.len().checked_sub(1)?)
    }
}

/// The empty map.
///
/// ```
/// let empty: zelk::blob::Map<&str, u32> = Default::default();
/// assert_eq!(empty.get("a"), None);
/// ```
impl<K, V, B: Default, O: Order> Default for Map<K, V, B, O> {
    fn default() -> Self {
        Map {
            table: Table {
                bytes: B::default(),
                layout: Layout::EMPTY,
            },
            types: PhantomData,
        }
    }
}

impl<K, V, B: Clone, O: Order> Clone for Map<K, V, B, O> {
    fn clone(&self) -> Self {
        Map {
            table: self.table.clone(),
            types: PhantomData,
        }
    }
}

impl<K, V, B: Copy, O: Order> Copy for Map<K, V, B, O> {}

/// Two maps are equal when they hold the same entries: in any order for a
/// [`Map`], in the same order for an [`OrderedMap`], as with the macros'
/// tables. The bytes may be held differently.
///
/// ```
/// let a: zelk_build::blob::MapBuilder<u8, char> = [(1, 'a'), (2, 'b')].into_iter().collect();
/// let b: zelk_build::blob::MapBuilder<u8, char> = [(2, 'b'), (1, 'a')].into_iter().collect();
/// let a = zelk::blob::Map::<u8, char>::new(a.build()?.into_bytes().leak());
/// let b = zelk::blob::Map::<u8, char, Vec<u8>>::from_bytes(b.build()?.into_bytes())?;
/// assert_eq!(a, b);
/// assert_ne!(a, zelk::blob::Map::<u8, char>::default());
/// # Ok::<(), Box<dyn std::error::Error>>(())
/// ```
impl<K: Key, V: Value, B: AsRef<[u8]>, C: AsRef<[u8]>, O: Order> PartialEq<Map<K, V, C, O>>
    for Map<K, V, B, O>
{
    fn eq(&self, other: &Map<K, V, C, O>) -> bool {
        same_entries(self, other)
    }
}

/// The key and value of entry `entry` of `table`, if its bytes are a key
/// and a value of the types.
#[inline]
fn read_entry<K: Key, V: Value>(
    table: View<'_>,
    entry: usize,
) -> Option<(K::Read<'_>, V::Read<'_>)> {
    let (key_part, value_part) = table
        .record(entry, K::WIDTH + V::WIDTH)?
        .split_at_checked(K::WIDTH)?;
    let (key_area, value_area) = table.areas();
    Some((
        K::read(key_part, key_area).ok()?,
        V::read(value_part, value_area).ok()?,
    ))
}

/// Whether `a` and `b` hold the same entries, borrowed for one lifetime so
/// that their keys and values compare.
fn same_entries<'x, K: Key, V: Value, B: AsRef<[u8]>, C: AsRef<[u8]>, O: Order>(
    a: &'x Map<K, V, B, O>,
    b: &'x Map<K, V, C, O>,
) -> bool {
    if O::INDEXED {
        a.iter().eq(b.iter())
    } else {
        a.len() == b.len()
            && a.iter()
                .all(|(key, value)| b.get(K::query(&key)) == Some(value))
    }
}

impl<K: Key, V: Value, B: AsRef<[u8]>, O: Order> Eq for Map<K, V, B, O> {}

/// Consistent with equality: in a [`Map`], the entries' hashes are
/// combined in a way that does not depend on their order.
///
/// ```
/// use std::collections::HashSet;
///
/// let a: zelk_build::blob::MapBuilder<u8, char> = [(1, 'a'), (2, 'b')].into_iter().collect();
/// let b: zelk_build::blob::MapBuilder<u8, char> = [(2, 'b'), (1, 'a')].into_iter().collect();
/// let a = zelk::blob::Map::<u8, char>::new(a.build()?.into_bytes().leak());
/// let b = zelk::blob::Map::<u8, char>::new(b.build()?.into_bytes().leak());
/// let tables: HashSet<zelk::blob::Map<u8, char>> = [a, b].into_iter().collect();
/// assert_eq!(tables.len(), 1);
/// # Ok::<(), zelk_build::Error>(())
/// ```
impl<K: Key, V: Value, B: AsRef<[u8]>, O: Order> Hash for Map<K, V, B, O> {
    fn hash<H: Hasher>(&self, state: &mut H) {
        state.write_usize(self.len());
        if O::INDEXED {
            self.iter().for_each(|entry| entry.hash(state));
        } else {
            state.write_u64(crate::hash::unordered_hash(self.iter()));
        }
    }
}

impl<K: Key, V: Value, B: AsRef<[u8]>, O: Order> fmt::Debug for Map<K, V, B, O> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_map().entries(self.iter()).finish()
    }
}

/// The entries, in the table's order, borrowed from the bytes of a
/// `static` (or any `&'a [u8]`).
///
/// ```
/// let empty: zelk::blob::Map<char, u8> = Default::default();
/// for (key, value) in empty {
///     unreachable!("{key} {value}");
/// }
/// ```
impl<'a, K: Key, V: Value, O: Order> IntoIterator for Map<K, V, &'a [u8], O> {
    type Item = (K::Read<'a>, V::Read<'a>);
    type IntoIter = Iter<'a, K, V>;

    fn into_iter(self) -> Iter<'a, K, V> {
        Iter {
            table: View {
                bytes: self.table.bytes,
                layout: self.table.layout,
            },
            next: 0,
            types: PhantomData,
        }
    }
}

impl<'a, K: Key, V: Value, B: AsRef<[u8]>, O: Order> IntoIterator for &'a Map<K, V, B, O> {
    type Item = (K::Read<'a>, V::Read<'a>);
    type IntoIter = Iter<'a, K, V>;

    fn into_iter(self) -> Iter<'a, K, V> {
        self.iter()
    }
}

/// The entries of a [`Map`], in its order: keys and values by value, text
/// and bytes borrowed from the blob.
///
/// Its `len` is exact for every blob that [`Map::from_bytes`] accepts or
/// [`Map::check`] passes, as `zelk_build` writes them; in a `static`
/// whose bytes were changed inside, an entry that is not a key and a value
/// of the types is skipped.
///
/// ```
/// let empty: zelk::blob::Map<u8, u8> = Default::default();
/// assert_eq!(empty.iter().len(), 0);
/// ```
pub struct Iter<'a, K, V> {
    table: View<'a>,
    next: usize,
    types: PhantomData<fn() -> (K, V)>,
}

impl<'a, K: Key, V: Value> Iterator for Iter<'a, K, V> {
    type Item = (K::Read<'a>, V::Read<'a>);

    fn next(&mut self) -> Option<Self::Item> {
        while self.next < self.table.layout.len as usize {
            self.next += 1;
            if let Some(entry) = read_entry::<K, V>(self.table, self.next - 1) {
                return Some(entry);
            }
        }
        None
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        let left = (self.table.layout.len as usize).saturating_sub(self.next);
        (left, Some(left))
    }
}

impl<K: Key, V: Value> ExactSizeIterator for Iter<'_, K, V> {}
impl<K: Key, V: Value> FusedIterator for Iter<'_, K, V> {}

impl<K, V> Clone for Iter<'_, K, V> {
    fn clone(&self) -> Self {
        Iter {
            table: self.table,
            next: self.next,
            types: PhantomData,
        }
    }
}

impl<K, V> fmt::Debug for Iter<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Iter").field("next", &self.next).finish()
    }
}

/// The keys of a [`Map`], in its order.
///
/// ```
/// let empty: zelk::blob::Map<u8, u8> = Default::default();
/// assert_eq!(empty.keys().len(), 0);
/// ```
#[derive(Clone, Debug)]
pub struct Keys<'a, K, V> {
    iter: Iter<'a, K, V>,
}

impl<'a, K: Key, V: Value> Iterator for Keys<'a, K, V> {
    type Item = K::Read<'a>;

    fn next(&mut self) -> Option<K::Read<'a>> {
        self.iter.next().map(|(key, _)| key)
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        self.iter.size_hint()
    }
}

impl<K: Key, V: Value> ExactSizeIterator for Keys<'_, K, V> {}
impl<K: Key, V: Value> FusedIterator for Keys<'_, K, V> {}

/// The values of a [`Map`], in its order.
///
/// ```
/// let empty: zelk::blob::Map<u8, u8> = Default::default();
/// assert_eq!(empty.values().len(), 0);
/// ```
#[derive(Clone, Debug)]
pub struct Values<'a, K, V> {
    iter: Iter<'a, K, V>,
}

impl<'a, K: Key, V: Value> Iterator for Values<'a, K, V> {
    type Item = V::Read<'a>;

    fn next(&mut self) -> Option<V::Read<'a>> {
        self.iter.next().map(|(_, value)| value)
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        self.iter.size_hint()
    }
}

impl<K: Key, V: Value> ExactSizeIterator for Values<'_, K, V> {}
impl<K: Key, V: Value> FusedIterator for Values<'_, K, V> {}
