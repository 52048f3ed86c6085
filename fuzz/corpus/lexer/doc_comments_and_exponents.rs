/// doc
1 //! inner
/** b */ x /*! i */ + 2E+_3_f32 //// plain /**/ /***/