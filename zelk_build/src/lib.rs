//! Build-time generation of zelk tables.
//!
//! The zelk macros build a perfect-hash table from entries written in
//! source. This crate builds the same table from a build script, for keys
//! that are not written in source: read from a data file, computed (the
//! values of constants), or too many for a source file. The builder writes
//! the expression that the macro would expand to for the same entries in the
//! same order, hash key, displacements and slot order included; the build
//! script writes it into `OUT_DIR` and the crate `include!`s it.
//!
//! There is one builder per table kind:
//!
//! | Builder | Writes | The macro it matches |
//! |---|---|---|
//! | [`MapBuilder`] | `zelk::Map` | `zelk_map!` |
//! | [`SetBuilder`] | `zelk::Set` | `zelk_set!` |
//! | [`OrderedMapBuilder`] | `zelk::OrderedMap` | `zelk_ordered_map!` |
//! | [`OrderedSetBuilder`] | `zelk::OrderedSet` | `zelk_ordered_set!` |
//!
//! Keys are Rust values of the key types (see [`Key`]) and are written as
//! literals. **Values are Rust source text, inserted verbatim**: each must
//! be one expression of the table's value type, such as `"\"text\""`, `42`,
//! `Kind::Image` or `&[1, 2]`. Nothing checks them here; a value that is
//! not such an expression shows up as an error when rustc compiles the
//! generated file. A string's `Debug` form (`format!("{text:?}")`) is a
//! string literal of it.
//!
//! The crate depends on `zelk_sys`, the C++ core that the macros run: the
//! duplicate check, the key hashing, the hash search and the writing of the
//! expression are the macros' own, compiled with optimisation also when a
//! build script is not.
//!
//! # Example
//!
//! A data file `data/units.txt` with one `symbol name` pair a line, and a
//! build script that turns it into a table. Printing `rerun-if-changed` for
//! the data file keeps cargo from running the script again while neither
//! changes:
//!
//! ```no_run
//! // build.rs
//! use std::{env, fs, path::Path};
//!
//! fn main() -> Result<(), Box<dyn std::error::Error>> {
//!     println!("cargo:rerun-if-changed=build.rs");
//!     println!("cargo:rerun-if-changed=data/units.txt");
//!     let data = fs::read_to_string("data/units.txt")?;
//!     let mut units = zelk_build::MapBuilder::new();
//!     for line in data.lines() {
//!         let (symbol, name) = line.split_once(' ').ok_or("a line without a name")?;
//!         units.entry(symbol, format!("{name:?}"));
//!     }
//!     // On an error nothing is written, and the build stops with it.
//!     let table = units.build()?;
//!     fs::write(Path::new(&env::var("OUT_DIR")?).join("units.rs"), table.to_string())?;
//!     Ok(())
//! }
//! ```
//!
//! The crate, with `zelk` among its dependencies and `zelk_build` among its
//! build dependencies:
//!
//! ```ignore
//! // src/main.rs
//! static UNITS: zelk::Map<&str, &str> = include!(concat!(env!("OUT_DIR"), "/units.rs"));
//!
//! fn main() {
//!     assert_eq!(UNITS.get("km"), Some(&"kilometre"));
//! }
//! ```

mod cpp;
mod key;

use std::fmt;

pub use key::Key;

use zelk_sys::table as sys;

/// Why a table could not be built. Nothing is written for a table with an
/// error.
///
/// ```
/// use zelk_build::{Error, SetBuilder};
///
/// let mut letters = SetBuilder::new();
/// letters.key(b'a').key(b'b').key(97u8);
/// assert_eq!(
///     letters.build().unwrap_err(),
///     Error::DuplicateKey { first: 0, second: 2, key: "97u8".to_owned() }
/// );
/// ```
#[derive(Clone, PartialEq, Eq)]
#[non_exhaustive]
pub enum Error {
    /// Two entries have the same key: `second` is the first entry whose key
    /// equals an earlier one's, `first` that earlier entry (indices in the
    /// order the entries were added). `key` is the key as the table would
    /// write it.
    ///
    /// ```
    /// use zelk_build::{Error, MapBuilder};
    ///
    /// let mut map = MapBuilder::new();
    /// map.entry("x", "1").entry("y", "2").entry("x", "3");
    /// let Err(Error::DuplicateKey { first, second, key }) = map.build() else { panic!() };
    /// assert_eq!((first, second, key.as_str()), (0, 2, "\"x\""));
    /// ```
    DuplicateKey {
        /// The earlier entry.
        first: usize,
        /// The later entry.
        second: usize,
        /// The key, as the generated source would write it.
        key: String,
    },
    /// No hash key of the search places every key in a slot of its own (the
    /// macros' "failed to solve ZELK"). Keys of one type that are all
    /// distinct do not lead here in practice.
    ///
    /// ```
    /// use zelk_build::Error;
    ///
    /// assert_eq!(Error::NoHash.to_string(), "failed to find a perfect hash for the keys (failed to solve ZELK)");
    /// ```
    NoHash,
    /// More entries than a table can hold (2^32 - 1).
    ///
    /// ```
    /// use zelk_build::Error;
    ///
    /// let error = Error::TooManyEntries { count: 1 << 32 };
    /// assert!(error.to_string().starts_with("4294967296 entries"));
    /// ```
    TooManyEntries {
        /// The number of entries given.
        count: usize,
    },
    /// The value source of entry `entry` (in the order the entries were
    /// added) is not exactly one Rust expression: empty, more than one, or
    /// text whose delimiters do not match, which would give the table
    /// another shape than the one its hash was found for. Nothing is
    /// written.
    ///
    /// ```
    /// use zelk_build::{Error, MapBuilder};
    ///
    /// let mut map = MapBuilder::new();
    /// map.entry(1u8, "10").entry(2u8, "20), (3u8, 30");
    /// let Err(Error::NotOneExpression { entry, value }) = map.build() else { panic!() };
    /// assert_eq!((entry, value.as_str()), (1, "20), (3u8, 30"));
    /// ```
    NotOneExpression {
        /// The entry.
        entry: usize,
        /// Its value source, as given.
        value: String,
    },
    /// A failure inside this crate or the C++ core, not caused by the
    /// entries; the message says what failed.
    ///
    /// ```
    /// use zelk_build::Error;
    ///
    /// let error = Error::Internal { message: "out of memory".to_owned() };
    /// assert_eq!(error.to_string(), "zelk_build: internal error: out of memory");
    /// ```
    Internal {
        /// What failed.
        message: String,
    },
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            Error::DuplicateKey { first, second, key } => {
                write!(f, "duplicate key: entry {second} (`{key}`) has the same key as entry {first} (`{key}`)")
            }
            Error::NoHash => {
                f.write_str("failed to find a perfect hash for the keys (failed to solve ZELK)")
            }
            Error::TooManyEntries { count } => {
                write!(
                    f,
                    "{count} entries do not fit a table; at most {} (2^32 - 1) are supported",
                    zelk_sys::MAX_ENTRIES
                )
            }
            Error::NotOneExpression { entry, value } => {
                write!(
                    f,
                    "the value of entry {entry} is not exactly one Rust expression: `{value}`"
                )
            }
            Error::Internal { message } => write!(f, "zelk_build: internal error: {message}"),
        }
    }
}

/// The same sentence as [`Display`](fmt::Display): what `main` prints for
/// an error it returns, so that a build script written as `fn main() ->
/// Result<(), Box<dyn std::error::Error>>` stops with `Error: duplicate
/// key: ...` rather than with the variant's fields.
///
/// ```
/// use zelk_build::SetBuilder;
///
/// let mut letters = SetBuilder::new();
/// letters.key('a').key('a');
/// let error = letters.build().unwrap_err();
/// assert_eq!(format!("{error:?}"), error.to_string());
/// assert!(format!("{error:?}").starts_with("duplicate key: "));
/// ```
impl fmt::Debug for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        fmt::Display::fmt(self, f)
    }
}

impl std::error::Error for Error {}

/// The source of a built table: one Rust expression of type `zelk::Map`,
/// `zelk::Set`, `zelk::OrderedMap` or `zelk::OrderedSet`, as the builder's
/// macro would expand to. Its [`Display`](fmt::Display) is that source, to
/// be written into a file for `include!`.
///
/// The source is the user's own code to the user's lints, which it passes
/// (clippy's pedantic group included): long integers have digit
/// separators, strings escape what would not show as itself or would leave
/// the text out of Unicode NFC, and the types are named by their aliases
/// in `zelk::__build`, so that a module with `use zelk::Map;` finds no
/// unnecessary qualification in it. `zelk` is whatever that name is where
/// the table is included: a dependency renamed in Cargo.toml comes in with
/// `use zk as zelk;`.
///
/// ```
/// let table = zelk_build::OrderedSetBuilder::new().key('x').build()?;
/// assert!(table.to_string().starts_with("zelk::__build::OrderedSet { map: zelk::__build::OrderedMap {"));
/// # Ok::<(), zelk_build::Error>(())
/// ```
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Table {
    source: String,
}

impl Table {
    /// The source of the expression.
    ///
    /// ```
    /// let table = zelk_build::SetBuilder::new().key(7u16).build()?;
    /// assert!(table.as_str().contains("(7u16, ())"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn as_str(&self) -> &str {
        &self.source
    }

    /// The source of the expression, without a copy.
    ///
    /// ```
    /// let source: String = zelk_build::MapBuilder::new().entry(true, "1").build()?.into_string();
    /// assert!(source.contains("(true, 1)"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn into_string(self) -> String {
        self.source
    }
}

impl fmt::Display for Table {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.source)
    }
}

impl From<Table> for String {
    fn from(table: Table) -> String {
        table.source
    }
}

/// The keys and value sources of a builder, in the order added. The values
/// share one buffer: a table of a million entries makes no allocation per
/// value.
#[derive(Debug, Clone)]
struct Entries<K> {
    keys: Vec<K>,
    values: String,
    ends: Vec<usize>,
}

impl<K: Key> Entries<K> {
    fn with_capacity(capacity: usize) -> Self {
        Entries {
            keys: Vec::with_capacity(capacity),
            values: String::new(),
            ends: Vec::new(),
        }
    }

    fn push(&mut self, key: K, value: Option<&str>) {
        self.keys.push(key);
        if let Some(value) = value {
            self.values.push_str(value);
            self.ends.push(self.values.len());
        }
    }

    fn build(&self, shape: u32) -> Result<Table, Error> {
        let mut request = Vec::new();
        for key in &self.keys {
            key.encode(&mut request);
        }
        let flags = if K::BYTE_ARRAY {
            sys::FLAG_BYTE_ARRAYS
        } else {
            0
        };
        let source = cpp::build(
            shape,
            flags,
            &request,
            self.keys.len(),
            &self.values,
            &self.ends,
        )?;
        Ok(Table { source })
    }
}

// The four builders differ in their shape and in whether entries carry a
// value; everything else they share through Entries.
macro_rules! map_builder {
    ($(#[$doc:meta])* $name:ident, $shape:expr, $macro_name:literal, $type_name:literal) => {
        $(#[$doc])*
        #[derive(Debug, Clone)]
        pub struct $name<K> {
            entries: Entries<K>,
        }

        impl<K: Key> $name<K> {
            #[doc = concat!("An empty builder of a `", $type_name, "`.")]
            ///
            /// ```
            #[doc = concat!("let map = zelk_build::", stringify!($name), "::<&str>::new();")]
            /// assert!(map.is_empty());
            /// ```
            pub fn new() -> Self {
                Self::with_capacity(0)
            }

            /// An empty builder with room for `capacity` entries.
            ///
            /// ```
            #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::with_capacity(2);")]
            /// map.entry(1u32, "\"one\"").entry(2u32, "\"two\"");
            /// assert_eq!(map.len(), 2);
            /// ```
            pub fn with_capacity(capacity: usize) -> Self {
                $name { entries: Entries::with_capacity(capacity) }
            }

            /// Adds an entry: the key, and the source of its value, which is
            /// inserted verbatim. The order of adding counts, as the order of
            #[doc = concat!("writing does in `", $macro_name, "`.")]
            ///
            /// ```
            #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::new();")]
            /// map.entry("png", "\"image/png\"").entry("svg", "\"image/svg+xml\"");
            /// assert_eq!(map.len(), 2);
            /// ```
            pub fn entry(&mut self, key: K, value: impl AsRef<str>) -> &mut Self {
                self.entries.push(key, Some(value.as_ref()));
                self
            }

            /// The number of entries added.
            ///
            /// ```
            #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::new();")]
            /// map.entry('a', "1");
            /// assert_eq!(map.len(), 1);
            /// ```
            pub fn len(&self) -> usize {
                self.entries.keys.len()
            }

            /// Whether no entry has been added.
            ///
            /// ```
            #[doc = concat!("let map = zelk_build::", stringify!($name), "::<char>::new();")]
            /// assert!(map.is_empty());
            /// ```
            pub fn is_empty(&self) -> bool {
                self.entries.keys.is_empty()
            }

            #[doc = concat!("The source of the `", $type_name, "` expression that `", $macro_name, "` gives for")]
            /// these entries, or the error that the entries give: a key added
            /// twice, a value that is not one expression, or no hash found.
            ///
            /// ```
            #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::new();")]
            /// map.entry(-1i64, "\"minus one\"");
            #[doc = "assert!(map.build()?.as_str().starts_with(\"zelk::__build::\"));"]
            /// map.entry(-1i64, "\"again\"");
            /// assert!(map.build().is_err());
            /// # Ok::<(), zelk_build::Error>(())
            /// ```
            pub fn build(&self) -> Result<Table, Error> {
                self.entries.build($shape)
            }
        }

        impl<K: Key> Default for $name<K> {
            /// The same as `new`.
            ///
            /// ```
            #[doc = concat!("let map: zelk_build::", stringify!($name), "<u8> = Default::default();")]
            /// assert!(map.is_empty());
            /// ```
            fn default() -> Self {
                Self::new()
            }
        }

        /// Adds `(key, value source)` pairs in order, as `entry` does.
        ///
        /// ```
        #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::new();")]
        /// map.extend([("a", "1"), ("b", "2")]);
        /// assert_eq!(map.len(), 2);
        /// ```
        impl<K: Key, V: AsRef<str>> Extend<(K, V)> for $name<K> {
            fn extend<I: IntoIterator<Item = (K, V)>>(&mut self, iter: I) {
                for (key, value) in iter {
                    self.entry(key, value);
                }
            }
        }

        /// A builder of the `(key, value source)` pairs, in order.
        ///
        /// ```
        #[doc = concat!("let map: zelk_build::", stringify!($name), "<u8> = (0..10u8).map(|k| (k, (k * 2).to_string())).collect();")]
        /// assert_eq!(map.len(), 10);
        /// ```
        impl<K: Key, V: AsRef<str>> FromIterator<(K, V)> for $name<K> {
            fn from_iter<I: IntoIterator<Item = (K, V)>>(iter: I) -> Self {
                let mut map = Self::new();
                map.extend(iter);
                map
            }
        }
    };
}

macro_rules! set_builder {
    ($(#[$doc:meta])* $name:ident, $shape:expr, $macro_name:literal, $type_name:literal) => {
        $(#[$doc])*
        #[derive(Debug, Clone)]
        pub struct $name<K> {
            entries: Entries<K>,
        }

        impl<K: Key> $name<K> {
            #[doc = concat!("An empty builder of a `", $type_name, "`.")]
            ///
            /// ```
            #[doc = concat!("let set = zelk_build::", stringify!($name), "::<&str>::new();")]
            /// assert!(set.is_empty());
            /// ```
            pub fn new() -> Self {
                Self::with_capacity(0)
            }

            /// An empty builder with room for `capacity` keys.
            ///
            /// ```
            #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::with_capacity(2);")]
            /// set.key(1u32).key(2u32);
            /// assert_eq!(set.len(), 2);
            /// ```
            pub fn with_capacity(capacity: usize) -> Self {
                $name { entries: Entries::with_capacity(capacity) }
            }

            /// Adds a key. The order of adding counts, as the order of
            #[doc = concat!("writing does in `", $macro_name, "`.")]
            ///
            /// ```
            #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::new();")]
            /// set.key("exe").key("bat");
            /// assert_eq!(set.len(), 2);
            /// ```
            pub fn key(&mut self, key: K) -> &mut Self {
                self.entries.push(key, None);
                self
            }

            /// The number of keys added.
            ///
            /// ```
            #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::new();")]
            /// set.key('a');
            /// assert_eq!(set.len(), 1);
            /// ```
            pub fn len(&self) -> usize {
                self.entries.keys.len()
            }

            /// Whether no key has been added.
            ///
            /// ```
            #[doc = concat!("let set = zelk_build::", stringify!($name), "::<char>::new();")]
            /// assert!(set.is_empty());
            /// ```
            pub fn is_empty(&self) -> bool {
                self.entries.keys.is_empty()
            }

            #[doc = concat!("The source of the `", $type_name, "` expression that `", $macro_name, "` gives for")]
            /// these keys, or the error that the keys give: a key added twice,
            /// or no hash found.
            ///
            /// ```
            #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::new();")]
            /// set.key([1u8, 2]);
            #[doc = "assert!(set.build()?.as_str().starts_with(\"zelk::__build::\"));"]
            /// set.key([1u8, 2]);
            /// assert!(set.build().is_err());
            /// # Ok::<(), zelk_build::Error>(())
            /// ```
            pub fn build(&self) -> Result<Table, Error> {
                self.entries.build($shape)
            }
        }

        impl<K: Key> Default for $name<K> {
            /// The same as `new`.
            ///
            /// ```
            #[doc = concat!("let set: zelk_build::", stringify!($name), "<u8> = Default::default();")]
            /// assert!(set.is_empty());
            /// ```
            fn default() -> Self {
                Self::new()
            }
        }

        /// Adds keys in order, as `key` does.
        ///
        /// ```
        #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::new();")]
        /// set.extend(["a", "b"]);
        /// assert_eq!(set.len(), 2);
        /// ```
        impl<K: Key> Extend<K> for $name<K> {
            fn extend<I: IntoIterator<Item = K>>(&mut self, iter: I) {
                for key in iter {
                    self.key(key);
                }
            }
        }

        /// A builder of the keys, in order.
        ///
        /// ```
        #[doc = concat!("let set: zelk_build::", stringify!($name), "<i32> = (-5..5).collect();")]
        /// assert_eq!(set.len(), 10);
        /// ```
        impl<K: Key> FromIterator<K> for $name<K> {
            fn from_iter<I: IntoIterator<Item = K>>(iter: I) -> Self {
                let mut set = Self::new();
                set.extend(iter);
                set
            }
        }
    };
}

map_builder! {
    /// Builds the source of a `zelk::Map`, the table of `zelk_map!`: entries
    /// in slot order, looked up by key.
    ///
    /// ```
    /// let mut status = zelk_build::MapBuilder::new();
    /// status.entry(200u16, "\"OK\"").entry(404u16, "\"Not Found\"");
    /// let source = status.build()?.to_string();
    /// assert!(source.starts_with("zelk::__build::Map {"));
    /// assert!(source.contains("(404u16, \"Not Found\")"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    MapBuilder, sys::SHAPE_MAP, "zelk_map!", "zelk::Map"
}

map_builder! {
    /// Builds the source of a `zelk::OrderedMap`, the table of
    /// `zelk_ordered_map!`: entries in the order added, looked up by key or
    /// by position.
    ///
    /// ```
    /// let mut steps = zelk_build::OrderedMapBuilder::new();
    /// steps.entry("fetch", "1").entry("build", "2").entry("test", "3");
    /// let source = steps.build()?.to_string();
    /// assert!(source.starts_with("zelk::__build::OrderedMap {"));
    /// assert!(source.find("\"fetch\"") < source.find("\"test\""));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    OrderedMapBuilder, sys::SHAPE_ORDERED_MAP, "zelk_ordered_map!", "zelk::OrderedMap"
}

set_builder! {
    /// Builds the source of a `zelk::Set`, the table of `zelk_set!`.
    ///
    /// ```
    /// let set: zelk_build::SetBuilder<&str> = ["exe", "bat", "cmd"].into_iter().collect();
    /// assert!(set.build()?.to_string().starts_with("zelk::__build::Set { map: zelk::__build::Map {"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    SetBuilder, sys::SHAPE_SET, "zelk_set!", "zelk::Set"
}

set_builder! {
    /// Builds the source of a `zelk::OrderedSet`, the table of
    /// `zelk_ordered_set!`: keys in the order added.
    ///
    /// ```
    /// let mut set = zelk_build::OrderedSetBuilder::new();
    /// set.key(3u64).key(1u64).key(2u64);
    /// assert!(set.build()?.to_string().starts_with("zelk::__build::OrderedSet { map: zelk::__build::OrderedMap {"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    OrderedSetBuilder, sys::SHAPE_ORDERED_SET, "zelk_ordered_set!", "zelk::OrderedSet"
}
