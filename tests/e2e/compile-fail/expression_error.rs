use zelk::{zelk_ordered_map, OrderedMap};

static LIMITS: OrderedMap<&str, bool> = zelk_ordered_map! {
    "low" => 1 < 2,
    "range" => 1 < 2 < 3,
};

fn main() {
    let _ = LIMITS.len();
}
