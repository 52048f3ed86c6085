//! Static lookup tables built at compile time.
//!
//! The macros [`zelk_map!`], [`zelk_set!`], [`zelk_ordered_map!`] and
//! [`zelk_ordered_set!`] (crate `zelk_macros`, re-exported here with the
//! feature `macros`) evaluate the keys of a table written in the program,
//! search a minimal perfect hash over them and expand to a struct literal of
//! one of this crate's four types: [`Map`], [`Set`], [`OrderedMap`] and
//! [`OrderedSet`]. The tables are plain static data: nothing is computed or
//! allocated when the program starts, and a lookup hashes the key once and
//! compares it with the single entry that can hold it. The crate is
//! `#![no_std]` and has no dependencies but the macros.
//!
//! This is the runtime of the crate `zelk`, which re-exports it whole and
//! the macros beside it: depend on `zelk`, and the paths are `zelk::Map` and
//! the rest, as below.
//!
//! The same four tables and macros under a hash built for speed alone are
//! in [`fast`]: `use zelk::fast::{zelk_map, Map};` is the whole switch, and
//! lookups take about half the time of these tables' (see [`fast`] for when
//! to choose which).
//!
//! Tables too large to compile as source (hundreds of thousands of
//! entries) are read in place from bytes instead: [`blob::Map`],
//! [`blob::Set`], [`blob::OrderedMap`] and [`blob::OrderedSet`] over a blob
//! that `zelk_build::blob` writes in a build script (or that a program reads
//! from a file at run time), the same table as the macro's for the same
//! entries.
//!
//! ```toml
//! [dependencies]
//! zelk = { version = "0.1", features = ["macros"] }
//! ```
//!
//! ```
//! # #[cfg(feature = "macros")] {
//! use zelk::{zelk_map, zelk_ordered_set, Map, OrderedSet};
//!
//! static MEDIA: Map<&str, &str> = zelk_map! {
//!     "png" => "image/png",
//!     "txt" => "text/plain",
//! };
//! static STEPS: OrderedSet<&str> = zelk_ordered_set! { "fetch", "build", "test" };
//!
//! assert_eq!(MEDIA.get("png"), Some(&"image/png"));
//! assert_eq!(MEDIA.get("gif"), None);
//! assert_eq!(STEPS.iter().copied().collect::<Vec<_>>(), ["fetch", "build", "test"]);
//! for (extension, media_type) in MEDIA {
//!     assert!(media_type.ends_with(extension) || *extension == "txt");
//! }
//! # }
//! ```
//!
//! # Macros
//!
//! ## Syntax
//!
#![doc = include_str!("doc/syntax.md")]
//!
//! ## Keys
//!
#![doc = include_str!("doc/keys.md")]
//!
//! ## Errors
//!
#![doc = include_str!("doc/errors.md")]
//!
//! ## Tables are `static` or `const` items
//!
#![doc = include_str!("doc/items.md")]
//!
//! ## The path `zelk`
//!
#![doc = include_str!("doc/path.md")]
//!
//! # Lookups
//!
//! Lookups take a borrowed form of the key type, as with std's `HashMap`
//! (the third column of the table above). Maps have `get`,
//! `get_key_value`, `contains_key` and `map[key]`; sets have `contains` and
//! `get`; the ordered kinds add positions: `get_index_of`, `get_index`,
//! `first`, `last`, `as_slice` and `table[i]`. Iterators, `for` loops over a
//! table by value, and every lookup give `&'static` references into the
//! table's data. Sets have std's relations and lazy set algebra (`union`,
//! `intersection`, `difference`, `symmetric_difference`). Tables of one type
//! compare equal when they hold the same entries, in any order for [`Map`]
//! and [`Set`], in the same order for the ordered kinds, and hash
//! consistently with that; `Default` gives the empty table.
//!
//! ## Lookups in constant expressions
//!
//! `get` and `contains` cannot be called in a `const` item or a `const fn`:
//! they are generic over the lookup type through the traits [`ZelkHash`],
//! `Borrow` and `Eq`, and stable Rust cannot call trait methods in constant
//! evaluation. A constant lookup therefore needs one inherent `const fn` per
//! key type. zelk has them for text and byte-string keys, whose lookups a
//! `const fn` cannot write as a `match` either (a `match` on `&str` is not
//! allowed in constant evaluation): `const_get` on [`Map`] and
//! [`OrderedMap`], `const_contains` on [`Set`] and [`OrderedSet`]. For the
//! other key kinds, a `match` does the job in a `const fn`.
//!
//! ```
//! # #[cfg(feature = "macros")] {
//! use zelk::{zelk_map, Map};
//!
//! const LIMITS: Map<&str, u32> = zelk_map! { "small" => 10, "large" => 1_000 };
//! const LARGE: Option<&u32> = LIMITS.const_get("large");
//! const _: () = assert!(LIMITS.const_get("huge").is_none());
//! assert_eq!(LARGE, Some(&1_000));
//! # }
//! ```
//!
//! # Memory and speed
//!
//! A table is its entries in one array, in slot order for [`Map`] and
//! [`Set`] and in the order written for the ordered kinds, plus one
//! displacement pair of two `u32`s per bucket, and a bucket per five keys;
//! the ordered kinds add one `usize` per entry, the slot's position. Per
//! entry that is `size_of::<(K, V)>()` + 1.6 bytes, and `size_of::<usize>()`
//! more for the ordered kinds; text and byte-string keys point at their
//! bytes, which the program holds once as literals. On a 64-bit target a
//! `Map<&str, u32>` takes 25.6 bytes an entry, a `Map<u32, u32>` 9.6, an
//! `OrderedSet<u64>` 17.6; on a 32-bit one 13.6, 9.6 and 13.6.
//!
//! A lookup hashes the key with SipHash-1-3 (128-bit output, the
//! [hash contract](#the-hash-contract)), reads the bucket's displacement
//! pair, then the one entry of the slot, and compares its key; in a
//! `static` or `const` table the compiler sees the sizes and turns the
//! remainders into multiplications. Measured by `zelk/bench` against
//! std's `HashMap`, `rustc-hash`'s `FxHashMap`, binary search, `match` and
//! gperf (tables from `zelk_map!`, queries in random order, ns per lookup;
//! "SipHash alone" is [`hash`] of the key):
//!
#![doc = include_str!("doc/speed.md")]
//!
//! # The hash contract
//!
//! The tables follow a fixed hash contract with the macros, public here
//! ([`hash`], [`displace`], [`ZelkHash`]) for programs that check or build
//! tables: a key's encoding (the last paragraph of [Keys](#keys)) is
//! hashed with SipHash-1-3 under k0 = 0 and k1 = the table's hash key, with
//! 128-bit output, and split into three words; the bucket is
//! `selector % buckets`, the slot
//! `displace(factor, addend, first, second) % len`.
//!
//! # Features
//!
//! - `macros`: re-exports the four macros of the crate `zelk_macros`, so
//!   that one dependency is enough. Building them needs a C++20 compiler:
//!   the macros are C++.
//!
// The macros' pages exist with the feature only; without it the links lead
// to the section above.
#![cfg_attr(
    feature = "macros",
    doc = "[`zelk_map!`]: zelk_map\n[`zelk_set!`]: zelk_set"
)]
#![cfg_attr(
    feature = "macros",
    doc = "[`zelk_ordered_map!`]: zelk_ordered_map\n[`zelk_ordered_set!`]: zelk_ordered_set"
)]
#![cfg_attr(
    not(feature = "macros"),
    doc = "[`zelk_map!`]: #macros\n[`zelk_set!`]: #macros"
)]
#![cfg_attr(
    not(feature = "macros"),
    doc = "[`zelk_ordered_map!`]: #macros\n[`zelk_ordered_set!`]: #macros"
)]
#![no_std]
#![forbid(unsafe_code)]
// Lookups and hashes are always inlined, so that a lookup in a `static` table
// sees its sizes as constants and its remainders become multiplications.
#![allow(clippy::inline_always)]
#![cfg_attr(docsrs, feature(doc_cfg))]

pub mod blob;
mod eq;
pub mod fast;
mod hash;
pub mod hashed;
mod iter;
mod key_kinds;
mod map;
mod ordered_map;
mod ordered_set;
mod set;
mod sip;
mod table;

pub use crate::hash::{displace, hash, Hashes, ZelkHash};
pub use crate::iter::{
    Difference, Intersection, Iter, Keys, SetIter, SymmetricDifference, Union, Values,
};
pub use crate::sip::{SipHasher, SipHasher13};

/// A static map built at compile time by [`zelk_map!`](crate#macros), with a
/// minimal perfect hash over its keys under the SipHash contract: a lookup
/// hashes the key once and compares it with the one entry that can hold it.
/// Its methods are those of [`hashed::Map`]; [`fast::Map`] is the same map
/// under the fast hash.
pub type Map<K, V> = hashed::Map<K, V, hashed::Sip>;

/// A static set built at compile time by [`zelk_set!`](crate#macros): a
/// [`Map`] whose values are `()`. Its methods are those of [`hashed::Set`].
pub type Set<T> = hashed::Set<T, hashed::Sip>;

/// A static map built at compile time by
/// [`zelk_ordered_map!`](crate#macros), iterated in the order written. Its
/// methods are those of [`hashed::OrderedMap`].
pub type OrderedMap<K, V> = hashed::OrderedMap<K, V, hashed::Sip>;

/// A static set built at compile time by
/// [`zelk_ordered_set!`](crate#macros), iterated in the order written. Its
/// methods are those of [`hashed::OrderedSet`].
pub type OrderedSet<T> = hashed::OrderedSet<T, hashed::Sip>;

/// The names that tables written by `zelk_build` use: aliases of the public
/// types. A table is the user's own source, so `zelk::Map { .. }` in it
/// would be an unnecessary qualification (`unused_qualifications`) in a
/// module that has `use zelk::Map;`; an alias is another name to the
/// compiler and reads the same with or without that `use`.
#[doc(hidden)]
pub mod __build {
    pub type Map<K, V> = crate::Map<K, V>;
    pub type OrderedMap<K, V> = crate::OrderedMap<K, V>;
    pub type Set<T> = crate::Set<T>;
    pub type OrderedSet<T> = crate::OrderedSet<T>;

    /// The same for the tables of the fast hash.
    pub mod fast {
        pub type Map<K, V> = crate::fast::Map<K, V>;
        pub type OrderedMap<K, V> = crate::fast::OrderedMap<K, V>;
        pub type Set<T> = crate::fast::Set<T>;
        pub type OrderedSet<T> = crate::fast::OrderedSet<T>;
    }
}

/// Builds a [`Map`]: a read-only hash map whose entries are fixed at compile
/// time, iterated in the table's own slot order.
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_map, Map};
///
/// static PORTS: Map<&str, u16> = zelk_map! {
///     "http" => 80,
///     "https" => 443,
/// };
///
/// assert_eq!(PORTS.get("https"), Some(&443));
/// assert_eq!(PORTS.get("gopher"), None);
/// # }
/// ```
///
/// # Syntax
///
#[doc = include_str!("doc/syntax.md")]
///
/// # Keys
///
#[doc = include_str!("doc/keys.md")]
///
/// # Errors
///
#[doc = include_str!("doc/errors.md")]
///
/// # Tables are `static` or `const` items
///
#[doc = include_str!("doc/items.md")]
///
/// # The path `zelk`
///
#[doc = include_str!("doc/path.md")]
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::zelk_map;

/// Builds a [`Set`]: a read-only hash set whose members are fixed at compile
/// time, iterated in the table's own slot order. It is a [`Map`] with unit
/// values.
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_set, Set};
///
/// static VOWELS: Set<char> = zelk_set! { 'a', 'e', 'i', 'o', 'u' };
///
/// assert!(VOWELS.contains(&'e'));
/// assert!(!VOWELS.contains(&'y'));
/// # }
/// ```
///
/// # Syntax
///
#[doc = include_str!("doc/syntax.md")]
///
/// # Keys
///
#[doc = include_str!("doc/keys.md")]
///
/// # Errors
///
#[doc = include_str!("doc/errors.md")]
///
/// # Tables are `static` or `const` items
///
#[doc = include_str!("doc/items.md")]
///
/// # The path `zelk`
///
#[doc = include_str!("doc/path.md")]
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::zelk_set;

/// Builds an [`OrderedMap`]: like [`zelk_map!`], and iteration follows the
/// order in which the entries are written, each entry with its position.
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_ordered_map, OrderedMap};
///
/// static LEVELS: OrderedMap<&str, u8> = zelk_ordered_map! {
///     "debug" => 0,
///     "info" => 1,
///     "warn" => 2,
/// };
///
/// assert_eq!(LEVELS.get("info"), Some(&1));
/// assert_eq!(LEVELS.keys().copied().collect::<Vec<_>>(), ["debug", "info", "warn"]);
/// # }
/// ```
///
/// # Syntax
///
#[doc = include_str!("doc/syntax.md")]
///
/// # Keys
///
#[doc = include_str!("doc/keys.md")]
///
/// # Errors
///
#[doc = include_str!("doc/errors.md")]
///
/// # Tables are `static` or `const` items
///
#[doc = include_str!("doc/items.md")]
///
/// # The path `zelk`
///
#[doc = include_str!("doc/path.md")]
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::zelk_ordered_map;

/// Builds an [`OrderedSet`]: like [`zelk_set!`], and iteration follows the
/// order in which the keys are written, each key with its position.
///
/// ```
/// # #[cfg(feature = "macros")] {
/// use zelk::{zelk_ordered_set, OrderedSet};
///
/// static PRIMES: OrderedSet<u32> = zelk_ordered_set! { 7u32, 2u32, 5u32, 3u32 };
///
/// assert!(PRIMES.contains(&5));
/// assert_eq!(PRIMES.get_index_of(&5), Some(2));
/// assert_eq!(PRIMES.first(), Some(&7));
/// # }
/// ```
///
/// # Syntax
///
#[doc = include_str!("doc/syntax.md")]
///
/// # Keys
///
#[doc = include_str!("doc/keys.md")]
///
/// # Errors
///
#[doc = include_str!("doc/errors.md")]
///
/// # Tables are `static` or `const` items
///
#[doc = include_str!("doc/items.md")]
///
/// # The path `zelk`
///
#[doc = include_str!("doc/path.md")]
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::zelk_ordered_set;
