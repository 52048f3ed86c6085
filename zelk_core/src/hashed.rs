//! The four table types, generic over the hash of their table: [`Sip`], the
//! hash contract of the macros at the crate's root (`zelk::Map` is
//! `hashed::Map<K, V, Sip>`), or [`Fast`], the hash of `zelk::fast` (whose
//! `Map` is `hashed::Map<K, V, Fast>`). One set of faces and one lookup
//! core serve both; only the words of a key and the choice of its bucket
//! differ. Programs name the tables by the aliases, not by these.

use crate::hash::{Hashes, ZelkHash};

pub use crate::map::Map;
pub use crate::ordered_map::OrderedMap;
pub use crate::ordered_set::OrderedSet;
pub use crate::set::Set;

pub(crate) use sealed::Seeded;

mod sealed {
    /// The type of a table's hash key; `u64` for both hashes. It is how the
    /// hash appears in the fields that the macros write, so that a struct
    /// literal through an alias needs no field of its own for it.
    pub trait Seeded {
        type Seed: Copy;
    }
}

/// The hash of a table: [`Sip`] or [`Fast`]. Sealed.
pub trait HashKind: sealed::Seeded<Seed = u64> + 'static {
    /// Whether the table takes a key's bucket by multiply-shift (the fast
    /// hash) rather than as the selector's remainder (the SipHash contract).
    #[doc(hidden)]
    const RANGE_BUCKETS: bool;
}

/// The hash contract of `zelk::Map` and the rest: SipHash-1-3 with 128-bit
/// output, the bucket `selector % buckets`.
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, Default)]
pub struct Sip;

/// The hash of `zelk::fast::Map` and the rest: see [`crate::fast`].
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash, Default)]
pub struct Fast;

impl sealed::Seeded for Sip {
    type Seed = u64;
}

impl sealed::Seeded for Fast {
    type Seed = u64;
}

impl HashKind for Sip {
    const RANGE_BUCKETS: bool = false;
}

impl HashKind for Fast {
    const RANGE_BUCKETS: bool = true;
}

/// A type whose values can be looked up in a table of the hash `H`: every
/// [`ZelkHash`] type in a table of [`Sip`], every
/// [`FastHash`](crate::fast::FastHash) type in a table of [`Fast`] (whose
/// implementation sits beside the fast hash).
#[diagnostic::on_unimplemented(
    message = "`{Self}` cannot be looked up in a zelk table of the hash `{H}`",
    note = "lookups take a borrowed form of the key type: `&str` for `&'static str` keys, `&[u8]` for byte strings, a reference for the others"
)]
pub trait HashedBy<H: HashKind>: ZelkHash {
    /// The words of this value under the hash key `key`, by the hash `H`.
    #[must_use]
    fn words_by(&self, key: u64) -> Hashes;
}

impl<T: ?Sized + ZelkHash> HashedBy<Sip> for T {
    #[inline(always)]
    fn words_by(&self, key: u64) -> Hashes {
        self.zelk_hash_one(key)
    }
}
