zelk_ordered_map! {}
