//! The suite of tests/tables.rs run against the four table types of
//! `zelk::fast`, laid out by the same plain search under the fast hash: every key found with
//! its value, absent keys not found, every key type through its borrowed
//! forms, empty and one-entry tables, iteration and positions.

mod common;

use std::fmt::Debug;

use zelk::fast::{FastHash, Map, OrderedMap, OrderedSet, Set};

trait Key: FastHash + Eq + Copy + Debug + 'static {}
impl<K: FastHash + Eq + Copy + Debug + 'static> Key for K {}

fn layout<K: Key>(keys: &[K]) -> common::Layout {
    common::fast_layout(keys)
}

include!("common/table_suite.rs");
