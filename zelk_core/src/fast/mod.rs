//! Tables of a hash built for speed: the same four tables and macros as at
//! the crate's root, under a hash of their own. `use zelk::fast::{zelk_map,
//! Map};` in place of `use zelk::{zelk_map, Map};` is the whole switch: the
//! macros take the same input and report the same errors, and the tables
//! have the same methods, `const_get` and `const_contains` included.
//!
//! ```
//! # #[cfg(feature = "macros")] {
//! use zelk::fast::{zelk_map, zelk_ordered_set, Map, OrderedSet};
//!
//! static MEDIA: Map<&str, &str> = zelk_map! {
//!     "png" => "image/png",
//!     "txt" => "text/plain",
//! };
//! const STEPS: OrderedSet<&str> = zelk_ordered_set! { "fetch", "build", "test" };
//!
//! assert_eq!(MEDIA.get("png"), Some(&"image/png"));
//! assert_eq!(MEDIA.get("gif"), None);
//! assert_eq!(STEPS.get_index_of("build"), Some(1));
//! const _: () = assert!(STEPS.const_contains("test"));
//! # }
//! ```
//!
//! # When to choose which
//!
//! The tables at the crate's root follow a published hash contract
//! (SipHash-1-3, [`crate::hash`]): choose them when another program must
//! compute the same table, or check one. The tables here answer to speed
//! alone. Their keys are fixed at compile time, so no query can make a
//! lookup slower, and a hash built for speed loses nothing against one built
//! to resist chosen keys.
//!
//! # The hash
#![doc = include_str!("../doc/fast.md")]

pub(crate) mod hash;

pub use self::hash::{hash, FastHash};

use crate::hashed::{self, Fast};

/// The map of [`zelk_map!`](crate::fast#macros), entries in slot order:
/// [`crate::Map`]'s methods, over the fast hash.
pub type Map<K, V> = hashed::Map<K, V, Fast>;

/// The set of [`zelk_set!`](crate::fast#macros): [`crate::Set`]'s methods,
/// over the fast hash.
pub type Set<T> = hashed::Set<T, Fast>;

/// The map of [`zelk_ordered_map!`](crate::fast#macros), iterated in the
/// order written: [`crate::OrderedMap`]'s methods, over the fast hash.
pub type OrderedMap<K, V> = hashed::OrderedMap<K, V, Fast>;

/// The set of [`zelk_ordered_set!`](crate::fast#macros), iterated in the
/// order written: [`crate::OrderedSet`]'s methods, over the fast hash.
pub type OrderedSet<T> = hashed::OrderedSet<T, Fast>;

/// Builds a [`Map`] of the fast hash: [`crate::zelk_map!`]'s input,
/// errors and spans.
///
/// ```
/// use zelk::fast::{zelk_map, Map};
///
/// static PORTS: Map<&str, u16> = zelk_map! { "http" => 80, "https" => 443 };
/// assert_eq!(PORTS.get("https"), Some(&443));
/// ```
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::fast_zelk_map as zelk_map;

/// Builds a [`Set`] of the fast hash: [`crate::zelk_set!`]'s input,
/// errors and spans.
///
/// ```
/// use zelk::fast::{zelk_set, Set};
///
/// static VOWELS: Set<char> = zelk_set! { 'a', 'e', 'i', 'o', 'u' };
/// assert!(VOWELS.contains(&'e'));
/// ```
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::fast_zelk_set as zelk_set;

/// Builds an [`OrderedMap`] of the fast hash: [`crate::zelk_ordered_map!`]'s
/// input, errors and spans.
///
/// ```
/// use zelk::fast::{zelk_ordered_map, OrderedMap};
///
/// static LEVELS: OrderedMap<&str, u8> = zelk_ordered_map! { "debug" => 0, "info" => 1 };
/// assert_eq!(LEVELS.keys().copied().collect::<Vec<_>>(), ["debug", "info"]);
/// ```
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::fast_zelk_ordered_map as zelk_ordered_map;

/// Builds an [`OrderedSet`] of the fast hash: [`crate::zelk_ordered_set!`]'s
/// input, errors and spans.
///
/// ```
/// use zelk::fast::{zelk_ordered_set, OrderedSet};
///
/// static PRIMES: OrderedSet<u32> = zelk_ordered_set! { 7u32, 2u32, 5u32 };
/// assert_eq!(PRIMES.get_index_of(&5), Some(2));
/// ```
#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
pub use zelk_macros::fast_zelk_ordered_set as zelk_ordered_set;
