//! Tables read in place from bytes: [`Map`], [`Set`], [`OrderedMap`] and
//! [`OrderedSet`] over a blob that `zelk_build::blob` writes, included
//! with `include_bytes!` in a `static`, or read at run time from a file.
//!
//! A blob is the table of `zelk_map!`, `zelk_set!`, `zelk_ordered_map!` or
//! `zelk_ordered_set!` over the same entries (the same hash key,
//! displacements, slot order and index) as bytes, so that rustc compiles
//! one byte string instead of an expression per entry: a crate with a
//! table of a million entries builds in well under a second. Nothing is
//! parsed or allocated when the program starts: `new` is a `const fn`, and
//! lookups read the bytes where they lie.
//!
//! ```ignore
//! static UNITS: zelk::blob::Map<&str, &str> =
//!     zelk::blob::Map::new(include_bytes!(concat!(env!("OUT_DIR"), "/units.zelk")));
//!
//! fn main() {
//!     assert_eq!(UNITS.get("km"), Some("kilometre"));
//! }
//! ```
//!
//! # Bytes read at run time
//!
//! The bytes are a type parameter, `&'static [u8]` by default: any
//! `B: AsRef<[u8]>` holds them, a `Vec<u8>` read from a file, a
//! `Box<[u8]>`, an `Arc<[u8]>` or a memory map, with no feature to turn
//! on, since the crate names none of these types. [`Map::from_bytes`] takes
//! them, checks every entry, and lookups give text and bytes borrowed from
//! the map:
//!
//! ```no_run
//! # fn main() -> Result<(), Box<dyn std::error::Error>> {
//! let bytes = std::fs::read("words.zelk")?;
//! let words = zelk::blob::Map::<&str, u32, Vec<u8>>::from_bytes(bytes)?;
//! let count: Option<u32> = words.get("zelkova");
//! # let _ = count;
//! # Ok(())
//! # }
//! ```
//!
//! # What `new` checks
//!
//! `new` refuses bytes that are not the blob of a table of the static's
//! type: a wrong file (its magic number), a truncated one, one with bytes
//! after the table, another format version or hash, a blob of another
//! shape (a set's as a map's, an ordered map's as a map's, ...), keys or
//! values of another type than the static's, machine-word keys or values
//! wider than the target's pointers, and a header that claims more entries
//! than its bytes hold. In a `static` or `const`, a refusal is a compile
//! error that says what is wrong; [`Map::try_new`] and [`Set::try_new`]
//! give it as an [`Error`] instead.
//!
//! These checks take the same few steps whatever the size of the table,
//! because rustc evaluates them in every build of the crate: rustc's
//! constant evaluation takes about nine seconds for the UTF-8 check of the
//! 9 MB of text of a million keys alone, and stops a longer evaluation
//! with its `long_running_const_eval` lint. The entries are checked at run
//! time instead, by [`Map::check`] (which a test can call on a `static`)
//! and by [`Map::from_bytes`], in time linear in the blob's size: every
//! key and value is of its type (text is UTF-8, spans lie in their areas)
//! and every stored key is found at its own slot. After that, `get` finds
//! every stored key and `iter` yields each entry once.
//!
//! Nothing is assumed of unchecked bytes either: the crate has no `unsafe`
//! code, every read is bounds-checked, and text becomes a `&str` through
//! the checked conversion, which costs its length, on a hit. In bytes that
//! pass the header's checks but were changed inside, no lookup panics, and
//! a lookup finds a value only under the exact key stored with it; an entry
//! whose bytes are not a key and a value of the types is not found and not
//! iterated.
//!
//! What is not checked is cargo's: a blob that a build script wrote from
//! data it did not declare with `cargo:rerun-if-changed` stays as it was
//! when the data changes, and compiles, because cargo does not rerun the
//! script.
//!
//! # Lookups
//!
//! Keys are looked up by their borrowed form (`&str` for text keys, `&[u8]`
//! for byte strings and arrays, `&K` for the others, see [`Key`]), hashed
//! as [`crate::Map`] hashes them, and compared with the one stored key that
//! can equal them as bytes.
//!
//! The blob types have the methods of [`crate::Map`], [`crate::Set`],
//! [`crate::OrderedMap`] and [`crate::OrderedSet`] that a blob can answer,
//! under the same names, with one difference: keys and values are decoded
//! from bytes, so they come back **by value**, not by reference.
//! Integers, `bool` and `char` are themselves, text is a `&str` and bytes
//! a `&[u8]` borrowed from the blob (`&'static` for a `static`); see
//! [`Key`] and [`Value`]. At a call site, that is one `&` fewer:
//!
//! ```text
//! zelk::Map:        UNITS.get("km") == Some(&"kilometre")
//! zelk::blob::Map:  UNITS.get("km") == Some("kilometre")
//! ```
//!
//! For the same reason there is no `map[key]` (`Index` must return a
//! reference into the map), no `as_slice` and no `const_get`; use
//! `get(key).unwrap()`, `get_index` and a `static` that `check` passes.
//!
//! # The byte format
//!
#![doc = include_str!("format.md")]

mod header;
mod kinds;
mod map;
mod set;
mod table;

pub use header::{Error, ErrorKind};
pub use kinds::{Key, Value};
pub use map::{Iter, Keys, Map, OrderedMap, Values};
pub use set::{OrderedSet, Set, SetIter};
pub use table::{InsertionOrder, Order, SlotOrder};
