//! All four macros through rustc, with every key kind and key form: each
//! table is written once and expanded by both map macros (or both set
//! macros), every entry is looked up, absent keys are not found, and the
//! ordered kinds iterate in the order written.

// Wrapped integer keys (0x80i8 is -128) are written on purpose.
#![allow(overflowing_literals)]

use zelk::{
    zelk_map, zelk_ordered_map, zelk_ordered_set, zelk_set, Map, OrderedMap, OrderedSet, Set,
};
use zelk_e2e::{check_maps, check_sets};

include!("../key_tables.rs");
