//! The lookup core of the four table types. Each public type keeps the
//! fields its macro writes and its own documented methods; they hand their
//! fields to a [`Table`] here, which finds a key's entry, answers the
//! lookups in constant expressions and decides the set relations, once for
//! all four. Written as plain generic code rather than generated, so that a
//! user's type error names the public method and its bounds.

use core::borrow::Borrow;
use core::marker::PhantomData;

use crate::eq::bytes_eq;
use crate::fast::hash::fast_bytes_words;
use crate::hash::{bytes_words, slot, Hashes};
use crate::hashed::{HashKind, HashedBy};

/// A view of one table's data: the hash key, the displacements, the index
/// of positions (ordered kinds) and the entries, under the hash `H`.
pub(crate) struct Table<K: 'static, V: 'static, H: HashKind> {
    pub(crate) key: u64,
    pub(crate) disps: &'static [(u32, u32)],
    /// The position in `entries` of each slot's entry, for the ordered
    /// kinds; `None` where the entries are stored in slot order.
    pub(crate) idxs: Option<&'static [usize]>,
    pub(crate) entries: &'static [(K, V)],
    pub(crate) hasher: PhantomData<H>,
}

impl<K, V, H: HashKind> Table<K, V, H> {
    /// The position and the entry of the one slot that a key with words
    /// `hashes` can occupy, or `None` for an empty table. Always inlined, as
    /// is every lookup through it, so that a lookup in a `static` table sees
    /// the table's sizes as constants and its remainders become
    /// multiplications.
    #[inline(always)]
    const fn candidate(&self, hashes: Hashes) -> Option<(usize, &'static (K, V))> {
        let entries: &'static [(K, V)] = self.entries;
        let slots = match self.idxs {
            Some(idxs) => idxs.len(),
            None => entries.len(),
        };
        let Some(s) = slot(hashes, self.disps, slots, H::RANGE_BUCKETS) else {
            return None;
        };
        let index = match self.idxs {
            Some(idxs) => idxs[s],
            None => s,
        };
        if index < entries.len() {
            Some((index, &entries[index]))
        } else {
            None
        }
    }

    /// The position and the entry of `key`, if the table holds it.
    #[inline(always)]
    pub(crate) fn find<Q>(&self, key: &Q) -> Option<(usize, &'static (K, V))>
    where
        K: Borrow<Q>,
        Q: ?Sized + HashedBy<H> + Eq,
    {
        let (index, entry) = self.candidate(key.words_by(self.key))?;
        if key.zelk_eq(entry.0.borrow()) {
            Some((index, entry))
        } else {
            None
        }
    }
}

/// The words of `bytes` under the hash `H`, as a `const fn`: the hash is
/// chosen by a constant, since a `const fn` cannot call a trait's method.
#[inline(always)]
const fn const_bytes_words<H: HashKind>(key: u64, bytes: &[u8]) -> Hashes {
    if H::RANGE_BUCKETS {
        fast_bytes_words(key, bytes)
    } else {
        bytes_words(key, bytes)
    }
}

impl<V, H: HashKind> Table<&'static str, V, H> {
    /// The value of `key`, as a `const fn`.
    #[inline(always)]
    pub(crate) const fn const_get(&self, key: &str) -> Option<&'static V> {
        match self.candidate(const_bytes_words::<H>(self.key, key.as_bytes())) {
            Some((_, entry)) if bytes_eq(entry.0.as_bytes(), key.as_bytes()) => Some(&entry.1),
            _ => None,
        }
    }
}

impl<V, H: HashKind> Table<&'static [u8], V, H> {
    /// The value of `key`, as a `const fn`.
    #[inline(always)]
    pub(crate) const fn const_get(&self, key: &[u8]) -> Option<&'static V> {
        match self.candidate(const_bytes_words::<H>(self.key, key)) {
            Some((_, entry)) if bytes_eq(entry.0, key) => Some(&entry.1),
            _ => None,
        }
    }
}

impl<K: HashedBy<H> + Eq, V: PartialEq, H: HashKind> Table<K, V, H> {
    /// Whether `other` holds every entry of this table with an equal value;
    /// with equal lengths, whether the two hold the same entries in any
    /// order.
    pub(crate) fn entries_in(&self, other: &Table<K, V, H>) -> bool {
        self.entries
            .iter()
            .all(|(k, v)| other.find(k).is_some_and(|(_, (_, w))| v == w))
    }
}

impl<T: HashedBy<H> + Eq, H: HashKind> Table<T, (), H> {
    /// Whether the set holds `value`.
    #[inline]
    pub(crate) fn contains(&self, value: &T) -> bool {
        self.find(value).is_some()
    }

    /// Whether the two sets have no element in common: the smaller set's
    /// elements are looked up in the larger.
    pub(crate) fn is_disjoint(&self, other: &Table<T, (), H>) -> bool {
        let (small, large) = if self.entries.len() <= other.entries.len() {
            (self, other)
        } else {
            (other, self)
        };
        small.entries.iter().all(|(v, ())| !large.contains(v))
    }

    /// Whether every element of this set is in `other`.
    pub(crate) fn is_subset(&self, other: &Table<T, (), H>) -> bool {
        self.entries.len() <= other.entries.len() && self.entries_in(other)
    }
}
