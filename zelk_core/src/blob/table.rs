//! The one base under every blob table: its bytes, their checked layout,
//! and the steps from a key to the record that can hold it.

use super::header::{u32_at, Layout};
use crate::fast::FastHash;
use crate::hash::displace;
use crate::hash::fast_bucket;

mod sealed {
    pub trait Sealed {}
}

/// The order of a blob table's entries: [`SlotOrder`] for
/// [`Map`](super::Map) and [`Set`](super::Set), [`InsertionOrder`] for
/// [`OrderedMap`](super::OrderedMap) and [`OrderedSet`](super::OrderedSet).
/// Sealed; it only tells the shapes apart.
///
/// ```
/// use zelk::blob::{InsertionOrder, Map, OrderedMap};
///
/// let ordered: OrderedMap<u8, u8> = Map::<u8, u8, &'static [u8], InsertionOrder>::default();
/// assert!(ordered.is_empty());
/// ```
pub trait Order: sealed::Sealed + 'static {
    /// Whether an index leads from each slot to its entry, the entries
    /// standing in the order of adding.
    #[doc(hidden)]
    const INDEXED: bool;
    /// The shape a blob of this order's maps records.
    #[doc(hidden)]
    const MAP_SHAPE: u8;
    /// The shape a blob of this order's sets records.
    #[doc(hidden)]
    const SET_SHAPE: u8;
}

/// The entries in the table's slot order, as in `zelk::Map`.
///
/// ```
/// let map: zelk::blob::Map<u8, u8, &'static [u8], zelk::blob::SlotOrder> = Default::default();
/// assert!(map.is_empty());
/// ```
#[derive(Clone, Copy, Debug)]
pub enum SlotOrder {}

/// The entries in the order they were added, as in `zelk::OrderedMap`.
///
/// ```
/// let set: zelk::blob::Set<u8, &'static [u8], zelk::blob::InsertionOrder> = Default::default();
/// assert_eq!(set.first(), None);
/// ```
#[derive(Clone, Copy, Debug)]
pub enum InsertionOrder {}

impl sealed::Sealed for SlotOrder {}
impl Order for SlotOrder {
    const INDEXED: bool = false;
    const MAP_SHAPE: u8 = super::header::SHAPE_MAP;
    const SET_SHAPE: u8 = super::header::SHAPE_SET;
}

impl sealed::Sealed for InsertionOrder {}
impl Order for InsertionOrder {
    const INDEXED: bool = true;
    const MAP_SHAPE: u8 = super::header::SHAPE_ORDERED_MAP;
    const SET_SHAPE: u8 = super::header::SHAPE_ORDERED_SET;
}

/// A blob's bytes, held as the table's type says, and the areas its header
/// gives them.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Table<B> {
    pub(crate) bytes: B,
    pub(crate) layout: Layout,
}

impl<B: AsRef<[u8]>> Table<B> {
    /// The table over its bytes, borrowed.
    #[inline(always)]
    pub(crate) fn view(&self) -> View<'_> {
        View {
            bytes: self.bytes.as_ref(),
            layout: self.layout,
        }
    }
}

/// A table over bytes borrowed for `'a`, which its reads borrow from. Every
/// read is bounds-checked, so that no bytes make a lookup panic.
#[derive(Clone, Copy, Debug)]
pub(crate) struct View<'a> {
    pub(crate) bytes: &'a [u8],
    pub(crate) layout: Layout,
}

impl<'a> View<'a> {
    /// The slot that `query` hashes to, or `None` for an empty table, under
    /// the hash the header names. Always inlined, so that a lookup in a
    /// `static` sees the table's sizes as constants.
    #[inline(always)]
    pub(crate) fn slot<Q: ?Sized + FastHash>(&self, query: &Q) -> Option<usize> {
        let layout = &self.layout;
        if layout.buckets == 0 {
            return None;
        }
        let (words, bucket) = if layout.fast {
            let words = query.fast_hash_one(layout.key);
            (words, fast_bucket(words.selector, layout.buckets))
        } else {
            let words = query.zelk_hash_one(layout.key);
            (words, words.selector % layout.buckets)
        };
        let bucket = bucket as usize;
        let at = layout.disps + bucket * 8;
        let pair = self.bytes.get(at..at + 8)?;
        let first = u32::from_le_bytes([pair[0], pair[1], pair[2], pair[3]]);
        let second = u32::from_le_bytes([pair[4], pair[5], pair[6], pair[7]]);
        Some(displace(words.factor, words.addend, first, second).checked_rem(layout.len)? as usize)
    }

    /// The entry that slot `slot` holds: the slot itself in slot order, the
    /// index's entry for the ordered shapes.
    #[inline(always)]
    pub(crate) fn entry_at(&self, slot: usize, indexed: bool) -> Option<usize> {
        if !indexed {
            return Some(slot);
        }
        let at = self.layout.index + slot * 4;
        let bytes = self.bytes.get(at..at + 4)?;
        let entry = u32_at(bytes, 0);
        (entry < self.layout.len).then_some(entry as usize)
    }

    /// The entry that `query` can be, and its record, `record` bytes long.
    #[inline(always)]
    pub(crate) fn candidate<Q: ?Sized + FastHash>(
        &self,
        query: &Q,
        record: usize,
        indexed: bool,
    ) -> Option<(usize, &'a [u8])> {
        let entry = self.entry_at(self.slot(query)?, indexed)?;
        Some((entry, self.record(entry, record)?))
    }

    /// The record of entry `entry`, `record` bytes long.
    #[inline(always)]
    pub(crate) fn record(&self, entry: usize, record: usize) -> Option<&'a [u8]> {
        if entry >= self.layout.len as usize {
            return None;
        }
        let at = self.layout.records + entry * record;
        self.bytes.get(at..at + record)
    }

    /// The key bytes and the value bytes.
    #[inline(always)]
    pub(crate) fn areas(&self) -> (&'a [u8], &'a [u8]) {
        let bytes = self.bytes;
        let (keys, values) = (self.layout.key_bytes, self.layout.value_bytes);
        (
            bytes.get(keys.0..keys.1).unwrap_or_default(),
            bytes.get(values.0..values.1).unwrap_or_default(),
        )
    }
}
