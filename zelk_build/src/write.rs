//! The expression of a table, token for token what the macros emit for the
//! same entries, laid out one entry a line.

use std::fmt::Write;

use crate::key::Key;
use crate::solve::HashState;

/// Which runtime type the expression builds.
#[derive(Clone, Copy)]
pub(crate) enum Shape {
    Map,
    Set,
    OrderedMap,
    OrderedSet,
}

impl Shape {
    fn ordered(self) -> bool {
        matches!(self, Shape::OrderedMap | Shape::OrderedSet)
    }
    /// The set type around the map expression, for the set shapes.
    fn wrapper(self) -> Option<&'static str> {
        match self {
            Shape::Set => Some("Set"),
            Shape::OrderedSet => Some("OrderedSet"),
            Shape::Map | Shape::OrderedMap => None,
        }
    }
}

const DISPS_PER_LINE: usize = 4;
const IDXS_PER_LINE: usize = 8;

/// Writes the table of `keys`, with `value(i)` the source of entry i's
/// value, placed as `state` says.
pub(crate) fn write_table<'v, K: Key>(
    shape: Shape,
    keys: &[K],
    value: impl Fn(usize) -> &'v str,
    values_len: usize,
    state: &HashState,
) -> String {
    let n = keys.len();
    let mut out = String::with_capacity(128 + 24 * state.disps.len() + 16 * n + values_len + 16 * n);
    let map_type = if shape.ordered() { "OrderedMap" } else { "Map" };
    match shape.wrapper() {
        Some(set) => {
            let _ = writeln!(out, "zelk::{set} {{ map: zelk::{map_type} {{");
        }
        None => {
            let _ = writeln!(out, "zelk::{map_type} {{");
        }
    }
    let _ = writeln!(out, "    key: {}u64,", state.key);

    out.push_str("    disps: &[");
    for (i, (first, second)) in state.disps.iter().enumerate() {
        if i > 0 {
            out.push(',');
        }
        out.push_str(if i % DISPS_PER_LINE == 0 { "\n        " } else { " " });
        let _ = write!(out, "({first}u32, {second}u32)");
    }
    close_list(&mut out, !state.disps.is_empty());

    if shape.ordered() {
        out.push_str("    idxs: &[");
        for (i, index) in state.map.iter().enumerate() {
            if i > 0 {
                out.push(',');
            }
            out.push_str(if i % IDXS_PER_LINE == 0 { "\n        " } else { " " });
            let _ = write!(out, "{index}usize");
        }
        close_list(&mut out, !state.map.is_empty());
    }

    out.push_str("    entries: &[");
    let mut entry = |position: usize, i: usize| {
        if position > 0 {
            out.push(',');
        }
        out.push_str("\n        (");
        keys[i].write_literal(&mut out);
        out.push_str(", ");
        out.push_str(value(i));
        out.push(')');
    };
    // Slot order for the plain kinds, the order of writing (with the slots'
    // indices in idxs) for the ordered ones.
    if shape.ordered() {
        (0..n).for_each(|i| entry(i, i));
    } else {
        state.map.iter().enumerate().for_each(|(position, &i)| entry(position, i as usize));
    }
    close_list(&mut out, n > 0);
    out.push_str(if shape.wrapper().is_some() { "} }\n" } else { "}\n" });
    out
}

fn close_list(out: &mut String, any: bool) {
    out.push_str(if any { "\n    ],\n" } else { "],\n" });
}
