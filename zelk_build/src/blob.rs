//! Tables as bytes: the byte form of a [`zelk::blob::Map`],
//! [`zelk::blob::Set`], `zelk::blob::OrderedMap` or `zelk::blob::OrderedSet`,
//! which the crate includes with `include_bytes!` (or reads from a file at
//! run time) and the runtime reads in place.
//!
//! The builders here build the same table as the source builders of this
//! crate and as the four macros: for the same keys in the same order, the
//! same hash key, displacements and slot order, and for the ordered shapes
//! the same index from slots to entries.
//! They write it as bytes instead of source, so that rustc does not compile
//! an expression per entry: a crate that includes a million entries this
//! way builds in well under a second, where the source form takes tens of
//! seconds and gigabytes (see the crate's README for when to choose which).
//!
//! Values are data, not source: a value of any key kind of the macros,
//! text as `&str` or `String` and bytes as `&[u8]` or `Vec<u8>`, see
//! [`Value`]. The runtime gives text and bytes back as `&'static str` and
//! `&'static [u8]`, the others by value. The byte format is documented with
//! the runtime's `zelk::blob` module.
//!
//! [`zelk::blob::Map`]: https://docs.rs/zelk/latest/zelk/blob/struct.Map.html
//! [`zelk::blob::Set`]: https://docs.rs/zelk/latest/zelk/blob/struct.Set.html
//!
//! # Example
//!
//! ```no_run
//! // build.rs
//! use std::{env, fs, path::Path};
//!
//! fn main() -> Result<(), Box<dyn std::error::Error>> {
//!     println!("cargo:rerun-if-changed=build.rs");
//!     println!("cargo:rerun-if-changed=data/units.txt");
//!     let data = fs::read_to_string("data/units.txt")?;
//!     let mut units = zelk_build::blob::MapBuilder::new();
//!     for line in data.lines() {
//!         let (symbol, name) = line.split_once(' ').ok_or("a line without a name")?;
//!         units.entry(symbol, name);
//!     }
//!     let table = units.build()?;
//!     fs::write(Path::new(&env::var("OUT_DIR")?).join("units.zelk"), table.as_bytes())?;
//!     Ok(())
//! }
//! ```
//!
//! and in the crate, with `zelk` among its dependencies:
//!
//! ```ignore
//! static UNITS: zelk::blob::Map<&str, &str> =
//!     zelk::blob::Map::new(include_bytes!(concat!(env!("OUT_DIR"), "/units.zelk")));
//!
//! fn main() {
//!     assert_eq!(UNITS.get("km"), Some("kilometre"));
//! }
//! ```

use std::marker::PhantomData;

use zelk_sys::table as sys;

use crate::{cpp, Error, Hash, Key};

mod sealed {
    pub trait Sealed {}
}

/// A Rust type whose values are the values of a blob map, and the value
/// type of the `zelk::blob::Map` that reads it.
///
/// | Builder value type | Runtime value type |
/// |---|---|
/// | `&str`, `String` | `&'static str` |
/// | `&[u8]`, `Vec<u8>` | `&'static [u8]` |
/// | every other key type but byte arrays (`char`, `bool`, the integers) | the same |
///
/// `isize` and `usize` values are stored as 8 bytes; a runtime whose
/// pointer width cannot hold one of them refuses the blob. The trait is
/// sealed.
///
/// ```
/// use zelk_build::blob::{MapBuilder, Value};
///
/// fn numbered<V: Value>(values: Vec<V>) -> MapBuilder<u32, V> {
///     (0..).zip(values).collect()
/// }
/// assert_eq!(numbered(vec!["a", "b"]).len(), 2);
/// assert_eq!(numbered(vec![1.5f32.to_bits()]).len(), 1);
/// ```
pub trait Value: sealed::Sealed {
    /// Appends the value's kind and bytes as the C++ core reads them.
    #[doc(hidden)]
    fn encode(&self, request: &mut Vec<u8>);
    /// The kind, as the C++ core numbers it.
    #[doc(hidden)]
    const KIND: u8;
}

// The value types are key types as well, encoded alike: every kind's type
// and the owned forms of text and bytes.
macro_rules! values {
    ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $form:ident $(($($stored:tt)*))?;)*) => {
        values!(@types $($t),*);
    };
    (@types $($t:ty),*) => {$(
        impl sealed::Sealed for $t {}
        impl Value for $t {
            const KIND: u8 = <$t as Key>::KIND;
            fn encode(&self, request: &mut Vec<u8>) {
                Key::encode(self, request);
            }
        }
    )*};
}

zelk_sys::with_key_kinds!(values);
values!(@types String, Vec<u8>);

impl sealed::Sealed for () {}
/// The value of a set's entries: a [`SetBuilder`] is a [`MapBuilder`] of
/// its keys to `()`, whose blob records no values.
impl Value for () {
    const KIND: u8 = sys::BLOB_NO_VALUE;
    fn encode(&self, _: &mut Vec<u8>) {}
}

/// The order of a builder's table: [`SlotOrder`] for the blobs of
/// `zelk::blob::Map` and `Set`, [`InsertionOrder`] for those of
/// `zelk::blob::OrderedMap` and `OrderedSet`. Sealed.
///
/// ```
/// use zelk_build::blob::{Builder, InsertionOrder, OrderedMapBuilder};
///
/// let builder: OrderedMapBuilder<u8, u8> = Builder::<u8, u8, InsertionOrder>::new();
/// assert!(builder.is_empty());
/// ```
pub trait Order: sealed::Sealed {
    /// The core's shape of this order's maps.
    #[doc(hidden)]
    const MAP_SHAPE: u32;
    /// The core's shape of this order's sets.
    #[doc(hidden)]
    const SET_SHAPE: u32;
}

/// The table in slot order: the blob of a `zelk::blob::Map` or `Set`.
///
/// ```
/// let map: zelk_build::blob::Builder<u8, u8, zelk_build::blob::SlotOrder> = Default::default();
/// assert!(map.is_empty());
/// ```
#[derive(Clone, Copy, Debug)]
pub enum SlotOrder {}

/// The table in the order of adding, with an index from each slot to its
/// entry: the blob of a `zelk::blob::OrderedMap` or `OrderedSet`.
///
/// ```
/// let set: zelk_build::blob::KeyBuilder<u8, zelk_build::blob::InsertionOrder> = Default::default();
/// assert!(set.is_empty());
/// ```
#[derive(Clone, Copy, Debug)]
pub enum InsertionOrder {}

impl sealed::Sealed for SlotOrder {}
impl Order for SlotOrder {
    const MAP_SHAPE: u32 = sys::SHAPE_MAP;
    const SET_SHAPE: u32 = sys::SHAPE_SET;
}

impl sealed::Sealed for InsertionOrder {}
impl Order for InsertionOrder {
    const MAP_SHAPE: u32 = sys::SHAPE_ORDERED_MAP;
    const SET_SHAPE: u32 = sys::SHAPE_ORDERED_SET;
}

/// A built blob: the table's bytes, to be written into a file that the
/// crate includes with `include_bytes!`.
///
/// ```
/// let mut set = zelk_build::blob::SetBuilder::new();
/// set.key(7u64).key(9u64);
/// let table = set.build()?;
/// assert_eq!(&table.as_bytes()[..4], b"\x89ZLK");
/// assert_eq!(table.to_bytes(), table.as_bytes());
/// # Ok::<(), zelk_build::Error>(())
/// ```
#[derive(Clone, PartialEq, Eq)]
pub struct Table {
    bytes: Vec<u8>,
}

impl Table {
    /// The blob's bytes.
    ///
    /// ```
    /// let table = zelk_build::blob::SetBuilder::<char>::new().build()?;
    /// assert!(table.as_bytes().len() >= 48);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn as_bytes(&self) -> &[u8] {
        &self.bytes
    }

    /// A copy of the blob's bytes.
    ///
    /// ```
    /// let mut map = zelk_build::blob::MapBuilder::new();
    /// map.entry("a", 1u8);
    /// let bytes: Vec<u8> = map.build()?.to_bytes();
    /// assert_eq!(&bytes[..8], b"\x89ZLK\r\n\x1a\n");
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn to_bytes(&self) -> Vec<u8> {
        self.bytes.clone()
    }

    /// The blob's bytes, without a copy.
    ///
    /// ```
    /// use zelk_sys::table::{blob_header::AT_VERSION, BLOB_VERSION};
    ///
    /// let bytes = zelk_build::blob::SetBuilder::<u8>::new().build()?.into_bytes();
    /// assert_eq!(u32::from(bytes[AT_VERSION as usize]), BLOB_VERSION);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn into_bytes(self) -> Vec<u8> {
        self.bytes
    }
}

/// Its size, not its bytes, which may be megabytes.
///
/// ```
/// let table = zelk_build::blob::SetBuilder::<u8>::new().build()?;
/// assert_eq!(format!("{table:?}"), "Table { bytes: 48 }");
/// # Ok::<(), zelk_build::Error>(())
/// ```
impl std::fmt::Debug for Table {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.debug_struct("Table")
            .field("bytes", &self.bytes.len())
            .finish()
    }
}

impl From<Table> for Vec<u8> {
    fn from(table: Table) -> Vec<u8> {
        table.bytes
    }
}

/// The request as it grows: the keys' records, and the kinds followed by
/// the values' records. Entries are encoded as they are added, so that
/// building makes no second pass over them.
#[derive(Debug, Clone)]
struct Request {
    keys: Vec<u8>,
    values: Vec<u8>,
    len: usize,
    hash: Hash,
}

impl Request {
    fn new<K: Key>(value_kind: u8) -> Request {
        let mut values = Vec::with_capacity(6);
        values.push(K::KIND);
        // An array longer than u32::MAX is refused by the C++ side, which
        // finds the keys' length different.
        values.extend_from_slice(
            &u32::try_from(K::ARRAY_LEN)
                .unwrap_or(u32::MAX)
                .to_le_bytes(),
        );
        values.push(value_kind);
        Request {
            keys: Vec::new(),
            values,
            len: 0,
            hash: Hash::Sip,
        }
    }

    fn build<K: Key>(&self, shape: u32) -> Result<Table, Error> {
        let mut flags = if K::BYTE_ARRAY {
            sys::FLAG_BYTE_ARRAYS
        } else {
            0
        };
        if self.hash == Hash::Fast {
            flags |= sys::FLAG_FAST_HASH;
        }
        let bytes = cpp::build_blob(shape, flags, &self.keys, self.len, &self.values)?;
        Ok(Table { bytes })
    }
}

/// Builds the byte form of a `zelk::blob::Map<K, V>`: the table of
/// `zelk_map!` over the same entries, read in place by the runtime. With
/// the order [`InsertionOrder`] ([`OrderedMapBuilder`]), that of a
/// `zelk::blob::OrderedMap<K, V>`, as `zelk_ordered_map!` builds it.
///
/// ```
/// let mut status = zelk_build::blob::MapBuilder::new();
/// status.entry(200u16, "OK").entry(404u16, "Not Found");
/// let bytes = status.build()?.to_bytes();
/// // In the crate: zelk::blob::Map<u16, &str>, from include_bytes!.
/// # use zelk_sys::table::{blob_header::{AT_KEY_KIND, AT_VALUE_KIND}, kind};
/// assert_eq!(bytes[AT_KEY_KIND as usize], kind::U16);
/// assert_eq!(bytes[AT_VALUE_KIND as usize], kind::STRING);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type MapBuilder<K, V> = Builder<K, V, SlotOrder>;

/// The builder of a blob map in either order: [`MapBuilder`] and
/// [`OrderedMapBuilder`] are its two names, one per order, under which its
/// methods are called.
///
/// ```
/// let map: zelk_build::blob::Builder<u8, u8, zelk_build::blob::SlotOrder> = Default::default();
/// assert!(map.is_empty());
/// ```
#[derive(Debug, Clone)]
pub struct Builder<K, V, O: Order> {
    request: Request,
    types: PhantomData<fn(K, V, O)>,
}

/// Builds the byte form of a `zelk::blob::OrderedMap<K, V>`: the table of
/// `zelk_ordered_map!` over the same entries (the same hash key,
/// displacements, slot order and index), which keeps the order of adding.
/// It is a [`MapBuilder`] in [`InsertionOrder`], with its methods.
///
/// ```
/// let mut levels = zelk_build::blob::OrderedMapBuilder::new();
/// levels.entry("debug", 10u8).entry("info", 20u8);
/// let bytes = levels.build()?.into_bytes();
/// # use zelk_sys::table::{blob_header::AT_SHAPE, SHAPE_ORDERED_MAP};
/// assert_eq!(u32::from(bytes[AT_SHAPE as usize]), SHAPE_ORDERED_MAP);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type OrderedMapBuilder<K, V> = Builder<K, V, InsertionOrder>;

impl<K: Key, V: Value, O: Order> Builder<K, V, O> {
    /// An empty builder.
    ///
    /// ```
    /// let map = zelk_build::blob::MapBuilder::<&str, u32>::new();
    /// assert!(map.is_empty());
    /// let mut levels = zelk_build::blob::OrderedMapBuilder::new();
    /// levels.entry("debug", 10u8);
    /// assert_eq!(levels.len(), 1);
    /// ```
    pub fn new() -> Self {
        Builder {
            request: Request::new::<K>(V::KIND),
            types: PhantomData,
        }
    }

    /// An empty builder with room for `capacity` entries of about
    /// `bytes_each` bytes of key and value.
    ///
    /// ```
    /// let mut map = zelk_build::blob::MapBuilder::with_capacity(2, 8);
    /// map.entry("one", 1u32).entry("two", 2u32);
    /// assert_eq!(map.len(), 2);
    /// ```
    pub fn with_capacity(capacity: usize, bytes_each: usize) -> Self {
        let mut map = Self::new();
        map.request.keys.reserve(capacity * (bytes_each + 9));
        if V::KIND != sys::BLOB_NO_VALUE {
            map.request.values.reserve(capacity * (bytes_each + 9));
        }
        map
    }

    /// Adds an entry. The order of adding counts, as the order of writing
    /// does in `zelk_map!`.
    ///
    /// ```
    /// let mut map = zelk_build::blob::MapBuilder::new();
    /// map.entry("png", "image/png").entry("svg", "image/svg+xml");
    /// assert_eq!(map.len(), 2);
    /// ```
    pub fn entry(&mut self, key: K, value: V) -> &mut Self {
        key.encode(&mut self.request.keys);
        value.encode(&mut self.request.values);
        self.request.len += 1;
        self
    }

    /// The number of entries added.
    ///
    /// ```
    /// let mut map = zelk_build::blob::MapBuilder::new();
    /// map.entry('a', true);
    /// assert_eq!(map.len(), 1);
    /// ```
    pub fn len(&self) -> usize {
        self.request.len
    }

    /// Whether no entry has been added.
    ///
    /// ```
    /// assert!(zelk_build::blob::MapBuilder::<char, u8>::new().is_empty());
    /// ```
    pub fn is_empty(&self) -> bool {
        self.request.len == 0
    }

    /// The hash of the table: [`Hash::Sip`], the default,
    /// or [`Hash::Fast`], the table of `zelk::fast`'s
    /// macros. The blob records it, and `zelk::blob` reads either.
    ///
    /// ```
    /// let mut map = zelk_build::blob::MapBuilder::new();
    /// map.entry("png", 1u8).hash(zelk_build::Hash::Fast);
    /// let bytes = map.build()?.to_bytes();
    /// # use zelk_sys::table::blob_header::{AT_HASH, HASH_FAST};
    /// assert_eq!(bytes[AT_HASH as usize], HASH_FAST);
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn hash(&mut self, hash: Hash) -> &mut Self {
        self.request.hash = hash;
        self
    }

    /// The blob of these entries, or the error that they give: a key added
    /// twice, no hash found, or more bytes than a blob addresses.
    ///
    /// ```
    /// use zelk_build::{blob::MapBuilder, Error};
    ///
    /// let mut map = MapBuilder::new();
    /// map.entry(-1i64, "minus one");
    /// assert!(map.build().is_ok());
    /// map.entry(-1i64, "again");
    /// assert!(matches!(map.build(), Err(Error::DuplicateKey { first: 0, second: 1, .. })));
    /// ```
    pub fn build(&self) -> Result<Table, Error> {
        let shape = if V::KIND == sys::BLOB_NO_VALUE {
            O::SET_SHAPE
        } else {
            O::MAP_SHAPE
        };
        self.request.build::<K>(shape)
    }
}

impl<K: Key, V: Value, O: Order> Default for Builder<K, V, O> {
    /// The same as `new`.
    ///
    /// ```
    /// let map: zelk_build::blob::MapBuilder<u8, u8> = Default::default();
    /// assert!(map.is_empty());
    /// ```
    fn default() -> Self {
        Self::new()
    }
}

/// Adds `(key, value)` pairs in order, as `entry` does.
///
/// ```
/// let mut map = zelk_build::blob::MapBuilder::new();
/// map.extend([("a", 1u8), ("b", 2u8)]);
/// assert_eq!(map.len(), 2);
/// ```
impl<K: Key, V: Value, O: Order> Extend<(K, V)> for Builder<K, V, O> {
    fn extend<I: IntoIterator<Item = (K, V)>>(&mut self, iter: I) {
        for (key, value) in iter {
            self.entry(key, value);
        }
    }
}

/// A builder of the `(key, value)` pairs, in order.
///
/// ```
/// let map: zelk_build::blob::MapBuilder<u8, u16> = (0..10u8).map(|k| (k, u16::from(k) * 2)).collect();
/// assert_eq!(map.len(), 10);
/// ```
impl<K: Key, V: Value, O: Order> FromIterator<(K, V)> for Builder<K, V, O> {
    fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Self {
        let mut map = Self::new();
        map.extend(iter);
        map
    }
}

/// Builds the byte form of a `zelk::blob::Set<K>`: the table of
/// `zelk_set!` over the same keys, read in place by the runtime. It is a
/// [`MapBuilder`] of the keys to `()`; with the order [`InsertionOrder`]
/// ([`OrderedSetBuilder`]), the blob of a `zelk::blob::OrderedSet<K>`.
///
/// ```
/// let set: zelk_build::blob::SetBuilder<&str> = ["exe", "bat", "cmd"].into_iter().collect();
/// let bytes = set.build()?.to_bytes();
/// # use zelk_sys::table::{blob_header::AT_SHAPE, SHAPE_SET};
/// assert_eq!(u32::from(bytes[AT_SHAPE as usize]), SHAPE_SET);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type SetBuilder<K> = KeyBuilder<K, SlotOrder>;

/// The builder of a blob set in either order, a [`Builder`] of its keys to
/// `()`: [`SetBuilder`] and [`OrderedSetBuilder`] are its two names.
///
/// ```
/// let set: zelk_build::blob::KeyBuilder<u8, zelk_build::blob::InsertionOrder> = Default::default();
/// assert!(set.is_empty());
/// ```
#[derive(Debug, Clone)]
pub struct KeyBuilder<K, O: Order> {
    map: Builder<K, (), O>,
}

/// Builds the byte form of a `zelk::blob::OrderedSet<K>`: the table of
/// `zelk_ordered_set!` over the same keys, which keeps the order of adding.
///
/// ```
/// let steps: zelk_build::blob::OrderedSetBuilder<&str> = ["fetch", "build"].into_iter().collect();
/// let bytes = steps.build()?.into_bytes();
/// # use zelk_sys::table::{blob_header::AT_SHAPE, SHAPE_ORDERED_SET};
/// assert_eq!(u32::from(bytes[AT_SHAPE as usize]), SHAPE_ORDERED_SET);
/// # Ok::<(), zelk_build::Error>(())
/// ```
pub type OrderedSetBuilder<K> = KeyBuilder<K, InsertionOrder>;

impl<K: Key, O: Order> KeyBuilder<K, O> {
    /// An empty builder.
    ///
    /// ```
    /// let set = zelk_build::blob::SetBuilder::<u64>::new();
    /// assert!(set.is_empty());
    /// let mut steps = zelk_build::blob::OrderedSetBuilder::new();
    /// steps.key("fetch");
    /// assert_eq!(steps.len(), 1);
    /// ```
    pub fn new() -> Self {
        KeyBuilder {
            map: Builder::new(),
        }
    }

    /// An empty builder with room for `capacity` keys of about `bytes_each`
    /// bytes.
    ///
    /// ```
    /// let mut set = zelk_build::blob::SetBuilder::with_capacity(2, 8);
    /// set.key(1u64).key(2u64);
    /// assert_eq!(set.len(), 2);
    /// ```
    pub fn with_capacity(capacity: usize, bytes_each: usize) -> Self {
        KeyBuilder {
            map: Builder::with_capacity(capacity, bytes_each),
        }
    }

    /// Adds a key. The order of adding counts, as the order of writing does
    /// in `zelk_set!`.
    ///
    /// ```
    /// let mut set = zelk_build::blob::SetBuilder::new();
    /// set.key("exe").key("bat");
    /// assert_eq!(set.len(), 2);
    /// ```
    pub fn key(&mut self, key: K) -> &mut Self {
        self.map.entry(key, ());
        self
    }

    /// The number of keys added.
    ///
    /// ```
    /// let mut set = zelk_build::blob::SetBuilder::new();
    /// set.key('a');
    /// assert_eq!(set.len(), 1);
    /// ```
    pub fn len(&self) -> usize {
        self.map.len()
    }

    /// Whether no key has been added.
    ///
    /// ```
    /// assert!(zelk_build::blob::SetBuilder::<char>::new().is_empty());
    /// ```
    pub fn is_empty(&self) -> bool {
        self.map.is_empty()
    }

    /// The hash of the table, as [`Builder::hash`] sets it.
    ///
    /// ```
    /// let mut set = zelk_build::blob::SetBuilder::new();
    /// set.key('a').hash(zelk_build::Hash::Fast);
    /// assert!(set.build().is_ok());
    /// ```
    pub fn hash(&mut self, hash: Hash) -> &mut Self {
        self.map.hash(hash);
        self
    }

    /// The blob of these keys, or the error that they give: a key added
    /// twice, no hash found, or more bytes than a blob addresses.
    ///
    /// ```
    /// let mut set = zelk_build::blob::SetBuilder::new();
    /// set.key([1u8, 2]);
    /// assert!(set.build().is_ok());
    /// set.key([1u8, 2]);
    /// assert!(set.build().is_err());
    /// ```
    pub fn build(&self) -> Result<Table, Error> {
        self.map.build()
    }
}

impl<K: Key, O: Order> Default for KeyBuilder<K, O> {
    /// The same as `new`.
    ///
    /// ```
    /// let set: zelk_build::blob::SetBuilder<u8> = Default::default();
    /// assert!(set.is_empty());
    /// ```
    fn default() -> Self {
        Self::new()
    }
}

/// Adds keys in order, as `key` does.
///
/// ```
/// let mut set = zelk_build::blob::SetBuilder::new();
/// set.extend(["a", "b"]);
/// assert_eq!(set.len(), 2);
/// ```
impl<K: Key, O: Order> Extend<K> for KeyBuilder<K, O> {
    fn extend<I: IntoIterator<Item = K>>(&mut self, iter: I) {
        self.map.extend(iter.into_iter().map(|key| (key, ())));
    }
}

/// A builder of the keys, in order.
///
/// ```
/// let set: zelk_build::blob::SetBuilder<i32> = (-5..5).collect();
/// assert_eq!(set.len(), 10);
/// ```
impl<K: Key, O: Order> FromIterator<K> for KeyBuilder<K, O> {
    fn from_iter<I: IntoIterator<Item = K>>(iter: I) -> Self {
        let mut set = Self::new();
        set.extend(iter);
        set
    }
}
