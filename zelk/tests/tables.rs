//! One suite run against each of the four table types: every key found with
//! its value, absent keys not found, every key type through its borrowed
//! forms, empty and one-entry tables, iteration and positions.

mod common;

use std::fmt::Debug;

use zelk::{Map, OrderedMap, OrderedSet, Set, ZelkHash};

trait Key: ZelkHash + Eq + Copy + Debug + 'static {}
impl<K: ZelkHash + Eq + Copy + Debug + 'static> Key for K {}

fn layout<K: Key>(keys: &[K]) -> common::Layout {
    common::layout(keys)
}

include!("common/table_suite.rs");
