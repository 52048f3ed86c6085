//! Static lookup tables built at compile time.
//!
//! The macros `zelk_map!`, `zelk_set!`, `zelk_ordered_map!` and
//! `zelk_ordered_set!` (crate `zelk_macros`, re-exported here with the
//! feature `macros`) evaluate the keys of a table written in the program,
//! search a minimal perfect hash over them and expand to a struct literal of
//! one of the four types [`Map`], [`Set`], [`OrderedMap`] and
//! [`OrderedSet`]. The types, their lookups and the hash contract are the
//! runtime crate [`zelk_core`], re-exported here whole; its page is the guide
//! to the macros: their syntax, the keys they take, their errors. The crate
//! is `#![no_std]`.
//!
//! ```toml
//! [dependencies]
//! zelk = { version = "0.1", features = ["macros"] }
//! ```
//!
//! ```
//! # #[cfg(feature = "macros")] {
//! use zelk::{zelk_map, zelk_set, Map, Set};
//!
//! static MEDIA: Map<&str, &str> = zelk_map! {
//!     "png" => "image/png",
//!     "txt" => "text/plain",
//! };
//! static KEYWORDS: Set<&str> = zelk_set! { "fn", "let", "match" };
//!
//! assert_eq!(MEDIA.get("png"), Some(&"image/png"));
//! assert!(KEYWORDS.contains("let") && !KEYWORDS.contains("mut"));
//! # }
//! ```
//!
//! The runtime is a crate of its own so that, in a cold build, it compiles
//! while the macros' C++ core does, rather than after the macros.
#![no_std]
#![forbid(unsafe_code)]
#![cfg_attr(docsrs, feature(doc_cfg))]

#[doc(inline)]
pub use zelk_core::*;

#[cfg(feature = "macros")]
#[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
#[doc(inline)]
pub use zelk_macros::{zelk_map, zelk_ordered_map, zelk_ordered_set, zelk_set};

/// The tables of the fast hash: [`zelk_core::fast`], whose page tells the
/// hash and when to choose it, with its four macros.
pub mod fast {
    #[doc(inline)]
    pub use zelk_core::fast::*;

    #[cfg(feature = "macros")]
    #[cfg_attr(docsrs, doc(cfg(feature = "macros")))]
    #[doc(inline)]
    pub use zelk_macros::{
        fast_zelk_map as zelk_map, fast_zelk_ordered_map as zelk_ordered_map,
        fast_zelk_ordered_set as zelk_ordered_set, fast_zelk_set as zelk_set,
    };
}
