use zelk::{zelk_ordered_set, OrderedSet};

static FRUIT: OrderedSet<&str> = zelk_ordered_set! { "apple", "pear" "plum" };

fn main() {
    let _ = FRUIT.len();
}
