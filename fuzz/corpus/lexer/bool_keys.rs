zelk_ordered_map! { true => "yes", false => "no" }
