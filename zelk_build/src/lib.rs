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
//! and, in [`blob`], four that write the same four shapes as bytes for
//! `include_bytes!` (or for a file read at run time), read in place by
//! `zelk::blob`: the form for tables too large for rustc to compile as
//! source (see the README for when to choose which).
//!
//! Keys are Rust values of the key types (see [`Key`]) and are written as
//! literals. **Values are Rust source text, inserted verbatim**: each must
//! be one expression of the table's value type, such as `"\"text\""`, `42`,
//! `Kind::Image` or `&[1, 2]`. A string's `Debug` form
//! (`format!("{text:?}")`) is a string literal of it. What `build` checks
//! of a value is its form, so that the written table has the shape its
//! hash was found for:
//!
//! - it must be exactly one expression to the macros' parser
//!   ([`Error::NotOneExpression`]), nested at most 256 levels deep, the
//!   macros' limit ([`Error::NestedTooDeep`]);
//! - comments written `//` or `/* */` are kept as they stand, anywhere in
//!   the value (a value whose last line ends in a line comment ends that
//!   line in the table); a doc comment (`///`, `//!`, `/** */`, `/*! */`)
//!   is an attribute to rustc and is refused ([`Error::DocComment`]).
//!
//! Its type and meaning are rustc's to check: a value of another type, or
//! a name not in scope, is an error when rustc compiles the written file.
//!
//! # Stack
//!
//! The check of a value nested near the limit recurses as the macros'
//! parser does, and takes about 1.2 MiB of stack at the limit. A build
//! script's main thread (8 MiB on Linux and macOS) and threads that std
//! spawns (2 MiB unless `RUST_MIN_STACK` or
//! [`std::thread::Builder::stack_size`] says otherwise) have enough. On a
//! thread of 1 MiB or less, such as the main thread of a program linked by
//! MSVC's linker (1 MiB unless told otherwise), a value nested that deeply
//! overflows the stack, which ends the build script; build such tables on
//! a thread with a larger stack.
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

pub mod blob;
mod builder;
mod cpp;
mod key;

use std::fmt;

use builder::builder;
pub use key::Key;

use zelk_sys::table as sys;

/// How deeply a value may nest: the macros' limit (kMaxNesting in the C++
/// core's limits.h), for the message of [`Error::NestedTooDeep`].
const MAX_NESTING: usize = 256;

/// The hash of a table that a builder writes ([`MapBuilder::hash`] and the
/// rest).
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq, Hash)]
pub enum Hash {
    /// The SipHash contract of `zelk::Map` and the rest, which another
    /// program can compute the same way.
    #[default]
    Sip,
    /// The hash of `zelk::fast::Map` and the rest, built for the speed of
    /// lookups alone.
    Fast,
}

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
    /// A blob's keys, or its values, take more bytes (`bytes`) than its
    /// 32-bit offsets address (4 GiB less one byte). Only the byte form
    /// ([`blob`]) has this limit.
    ///
    /// ```
    /// use zelk_build::Error;
    ///
    /// let error = Error::TooLarge { bytes: 1 << 32 };
    /// assert!(error.to_string().starts_with("4294967296 bytes"));
    /// ```
    TooLarge {
        /// The bytes of the keys or of the values.
        bytes: u64,
    },
    /// The value source of entry `entry` (in the order the entries were
    /// added) is not exactly one Rust expression: empty, more than one, or
    /// text whose delimiters do not match, which would give the table
    /// another shape than the one its hash was found for. Nothing is
    /// written. A value nested too deeply and one with a doc comment have
    /// errors of their own: [`NestedTooDeep`](Error::NestedTooDeep) and
    /// [`DocComment`](Error::DocComment).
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
    /// The value source of entry `entry` nests deeper than 256 levels, the
    /// macros' limit: delimiters within delimiters (`((1))` is two levels),
    /// or expressions within expressions (`--1` is two). Rust would take
    /// it; the macros refuse it in a macro call too. Nothing is written.
    ///
    /// ```
    /// use zelk_build::{Error, MapBuilder};
    ///
    /// let deep = format!("{}1{}", "(".repeat(257), ")".repeat(257));
    /// let Err(error) = MapBuilder::new().entry(1u8, "10").entry(2u8, &deep).build() else { panic!() };
    /// assert_eq!(error, Error::NestedTooDeep { entry: 1, value: deep });
    /// assert!(error.to_string().starts_with("the value of entry 1 nests deeper than 256 levels"));
    /// ```
    NestedTooDeep {
        /// The entry.
        entry: usize,
        /// Its value source, as given.
        value: String,
    },
    /// The value source of entry `entry` holds a doc comment (`///`, `//!`,
    /// `/** */` or `/*! */`, outside its literals). To rustc a doc comment
    /// is an attribute, not a comment: before the value it documents
    /// nothing (the warning `unused_doc_comments`), after the value or
    /// between its parts it does not compile. Comments written `//` or
    /// `/* */` are kept in the table as they stand. Nothing is written.
    ///
    /// ```
    /// use zelk_build::{Error, MapBuilder};
    ///
    /// let mut map = MapBuilder::new();
    /// map.entry(1u8, "10 // ten").entry(2u8, "/// twenty\n20");
    /// let Err(Error::DocComment { entry, value }) = map.build() else { panic!() };
    /// assert_eq!((entry, value.as_str()), (1, "/// twenty\n20"));
    /// ```
    DocComment {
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
            Error::TooLarge { bytes } => {
                write!(
                    f,
                    "{bytes} bytes of keys or of values do not fit a blob; at most {} (4 GiB - 1) are supported",
                    zelk_sys::table::BLOB_MAX_AREA
                )
            }
            Error::NotOneExpression { entry, value } => {
                write!(
                    f,
                    "the value of entry {entry} is not exactly one Rust expression: `{value}`"
                )
            }
            Error::NestedTooDeep { entry, value } => {
                write!(
                    f,
                    "the value of entry {entry} nests deeper than {MAX_NESTING} levels, the most that zelk reads: `{value}`"
                )
            }
            Error::DocComment { entry, value } => {
                write!(
                    f,
                    "the value of entry {entry} holds a doc comment, which rustc reads as an attribute \
                     (write `//` or `/* */` for a comment): `{value}`"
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
pub struct Table {
    source: Source,
}

/// Where a table's source lives: in the C++ core's reply as it came, or in
/// a string of its own (a clone's).
enum Source {
    Reply(zelk_sys::ReplyText),
    Owned(String),
}

impl Table {
    pub(crate) fn from_reply(text: zelk_sys::ReplyText) -> Table {
        Table {
            source: Source::Reply(text),
        }
    }

    /// The source of the expression.
    ///
    /// ```
    /// let table = zelk_build::SetBuilder::new().key(7u16).build()?;
    /// assert!(table.as_str().contains("(7u16, ())"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn as_str(&self) -> &str {
        match &self.source {
            Source::Reply(text) => text.as_str(),
            Source::Owned(text) => text,
        }
    }

    /// The source of the expression as a `String` (the one copy of the
    /// core's reply; [`as_str`](Table::as_str) makes none).
    ///
    /// ```
    /// let source: String = zelk_build::MapBuilder::new().entry(true, "1").build()?.into_string();
    /// assert!(source.contains("(true, 1)"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    pub fn into_string(self) -> String {
        match self.source {
            Source::Reply(text) => text.as_str().to_owned(),
            Source::Owned(text) => text,
        }
    }
}

impl fmt::Debug for Table {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_struct("Table")
            .field("source", &self.as_str())
            .finish()
    }
}

impl Clone for Table {
    fn clone(&self) -> Table {
        Table {
            source: Source::Owned(self.as_str().to_owned()),
        }
    }
}

impl PartialEq for Table {
    fn eq(&self, other: &Table) -> bool {
        self.as_str() == other.as_str()
    }
}

impl Eq for Table {}

// A table crosses threads as the string it was before it kept the reply.
const _: fn() = || {
    fn shared<T: Send + Sync + std::panic::UnwindSafe + std::panic::RefUnwindSafe>() {}
    shared::<Table>();
};

impl fmt::Display for Table {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(self.as_str())
    }
}

impl From<Table> for String {
    fn from(table: Table) -> String {
        table.into_string()
    }
}

builder! {
    map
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

builder! {
    map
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

builder! {
    set
    /// Builds the source of a `zelk::Set`, the table of `zelk_set!`.
    ///
    /// ```
    /// let set: zelk_build::SetBuilder<&str> = ["exe", "bat", "cmd"].into_iter().collect();
    /// assert!(set.build()?.to_string().starts_with("zelk::__build::Set { map: zelk::__build::Map {"));
    /// # Ok::<(), zelk_build::Error>(())
    /// ```
    SetBuilder, sys::SHAPE_SET, "zelk_set!", "zelk::Set"
}

builder! {
    set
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
