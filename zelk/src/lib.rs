//! Static lookup tables built at compile time.
//!
//! The macros `zelk_map!`, `zelk_set!`, `zelk_ordered_map!` and
//! `zelk_ordered_set!` (crate `zelk_macros`, re-exported here with the
//! feature `macros`) evaluate the keys of a table written in the program,
//! search a minimal perfect hash over them and expand to a struct literal of
//! one of this crate's four types: [`Map`], [`Set`], [`OrderedMap`] and
//! [`OrderedSet`]. The tables are plain static data: nothing is computed or
//! allocated when the program starts, and a lookup hashes the key once and
//! compares it with the single entry that can hold it.
//!
//! Lookups take a borrowed form of the key type, as with std's `HashMap`:
//!
//! | Key type of the table | Keys written as | Looked up with |
//! |---|---|---|
//! | `&'static str` | `"png"`, `r"a\b"` | a `&str`: `m.get("png")`, `m.get(s.as_str())` |
//! | `&'static [u8]` | `b"png"` | a `&[u8]`: `m.get(&b"png"[..])`, `m.get(bytes)` |
//! | `[u8; N]` | `*b"png"`, `[1, 2, 3u8]` | a `&[u8; N]` or a `&[u8]` |
//! | `char`, `i8` … `i128`, `isize`, `u8` … `u128`, `usize`, `bool` | `'a'`, `-1i8`, `5u32`, `true` | a reference: `m.get(&'a')` |
//!
//! A byte-string literal is a `&[u8; N]`, which std's `Borrow` does not
//! relate to `&'static [u8]` keys; slice it (`&b"png"[..]`) to look it up.
//! Results borrow the table's static data, so they are `&'static` even when
//! the table is a `const`.
//!
//! ```
//! # #[cfg(feature = "macros")] {
//! use zelk::zelk_map;
//!
//! static MEDIA: zelk::Map<&'static str, &'static str> = zelk_map! {
//!     "png" => "image/png",
//!     "txt" => "text/plain",
//! };
//! assert_eq!(MEDIA.get("png"), Some(&"image/png"));
//! assert_eq!(MEDIA.get("gif"), None);
//! # }
//! ```
//!
//! The same table written out as the macro expands it (the fields are hidden
//! from these pages; they belong to the macros):
//!
//! ```
//! static M: zelk::Map<&'static str, u32> = zelk::Map {
//!     key: 12913932095322966823,
//!     disps: &[(0, 0)],
//!     entries: &[("b", 2), ("a", 1)],
//! };
//! assert_eq!(M.get("a"), Some(&1));
//! assert_eq!(M.get("c"), None);
//! ```
//!
//! The hash contract that the tables follow is public too ([`hash`],
//! [`displace`], [`ZelkHash`]), for programs that check or build tables.

#![no_std]
#![forbid(unsafe_code)]
#![warn(missing_docs)]
// Lookups and hashes are always inlined, so that a lookup in a `static` table
// sees its sizes as constants and its remainders become multiplications.
#![allow(clippy::inline_always)]

mod eq;
mod hash;
mod iter;
mod map;
mod ordered_map;
mod ordered_set;
mod set;
mod sip;

pub use crate::hash::{displace, hash, Hashes, ZelkHash};
pub use crate::iter::{Difference, Intersection, Iter, Keys, SetIter, SymmetricDifference, Union, Values};
pub use crate::map::Map;
pub use crate::ordered_map::OrderedMap;
pub use crate::ordered_set::OrderedSet;
pub use crate::set::Set;
pub use crate::sip::{SipHasher, SipHasher13};

#[cfg(feature = "macros")]
pub use zelk_macros::{zelk_map, zelk_ordered_map, zelk_ordered_set, zelk_set};
