//! Tables read in place from bytes: [`Map`] and [`Set`] over a blob that
//! `zelk_build::blob` writes in a build script, included with
//! `include_bytes!`.
//!
//! A blob is the table of `zelk_map!` or `zelk_set!` over the same entries
//! (the same hash key, displacements and slot order) as bytes, so that
//! rustc compiles one byte string instead of an expression per entry: a
//! crate with a table of a million entries builds in well under a second.
//! Nothing is parsed or allocated when the program starts: `new` is a
//! `const fn`, and lookups read the bytes where they lie.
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
//! # What `new` checks
//!
//! `new` refuses bytes that are not the blob of a table of the static's
//! type: a wrong file (its magic number), a truncated one, one with bytes
//! after the table, another format version, a set's blob as a map's or the
//! reverse, keys or values of another type than the static's, and
//! machine-word keys or values wider than the target's pointers. In a
//! `static` or `const`, a refusal is a compile error that says what is
//! wrong; [`Map::try_new`] and [`Set::try_new`] give it as an [`Error`]
//! instead.
//!
//! These checks take the same few steps whatever the size of the table,
//! because rustc evaluates them in every build of the crate: rustc's
//! constant evaluation takes about nine seconds for the UTF-8 check of the
//! 9 MB of text of a million keys alone, and stops a longer evaluation
//! with its `long_running_const_eval` lint. The entries are checked where they
//! are read instead, and nothing is assumed of their bytes: the crate has
//! no `unsafe` code, every read is bounds-checked, and text becomes a
//! `&str` through the checked conversion, which costs its length, on a hit.
//! The blobs that `zelk_build` writes pass every check. In bytes that pass
//! the header's checks but were changed inside, no lookup panics, and a
//! lookup finds a value only under the exact key stored with it; an entry
//! whose bytes are not a key and a value of the types (text that is not
//! UTF-8, a bool that is neither 0 nor 1, a span outside its area) is not
//! found and not iterated.
//!
//! # Lookups
//!
//! Keys are looked up by their borrowed form (`&str` for text keys, `&[u8]`
//! for byte strings and arrays, `&K` for the others, see [`Key`]), hashed
//! as [`crate::Map`] hashes them, and compared with the one stored key that
//! can equal them as bytes. Values come back by value: integers, `bool`
//! and `char` as themselves, text as `&'static str`, bytes as
//! `&'static [u8]` (see [`Value`]).
//!
//! # The byte format
//!
#![doc = include_str!("format.md")]

mod header;
mod key_kinds;
mod kinds;
mod map;
mod set;

pub use header::{Error, ErrorKind};
pub use kinds::{Key, Value};
pub use map::{Iter, Map};
pub use set::{Set, SetIter};

use crate::hash::{displace, ZelkHash};
use header::Layout;

/// The record of the one slot that `query` can occupy, `record` bytes
/// long, or `None` for an empty table. Always inlined, so that a lookup in
/// a `static` sees the table's sizes as constants.
#[inline(always)]
fn candidate<Q: ?Sized + ZelkHash>(
    layout: &Layout,
    query: &Q,
    record: usize,
) -> Option<&'static [u8]> {
    let words = query.zelk_hash_one(layout.key);
    let bucket = words.selector.checked_rem(layout.buckets)? as usize * 8;
    let pair = layout.disps.get(bucket..bucket + 8)?;
    let first = u32::from_le_bytes([pair[0], pair[1], pair[2], pair[3]]);
    let second = u32::from_le_bytes([pair[4], pair[5], pair[6], pair[7]]);
    let slot =
        displace(words.factor, words.addend, first, second).checked_rem(layout.len)? as usize;
    let at = slot * record;
    layout.records.get(at..at + record)
}

/// The record of slot `slot`.
#[inline]
fn record(layout: &Layout, slot: usize, record: usize) -> Option<&'static [u8]> {
    let at = slot.checked_mul(record)?;
    layout.records.get(at..at.checked_add(record)?)
}
