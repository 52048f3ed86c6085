//! Iterators over the entries of the four table types.

use core::fmt;
use core::iter::FusedIterator;
use core::slice;

/// Forwards the iterator traits of a wrapper around `slice::Iter` to it,
/// mapping each element with `$map`.
macro_rules! slice_iterator {
    ($name:ident<$($param:ident),*>, $item:ty, |$e:ident| $map:expr) => {
        impl<'a, $($param),*> Iterator for $name<'a, $($param),*> {
            type Item = $item;

            #[inline]
            fn next(&mut self) -> Option<$item> {
                self.inner.next().map(|$e| $map)
            }

            #[inline]
            fn size_hint(&self) -> (usize, Option<usize>) {
                self.inner.size_hint()
            }

            #[inline]
            fn nth(&mut self, n: usize) -> Option<$item> {
                self.inner.nth(n).map(|$e| $map)
            }

            #[inline]
            fn count(self) -> usize {
                self.inner.len()
            }

            #[inline]
            fn last(mut self) -> Option<$item> {
                self.next_back()
            }
        }

        impl<'a, $($param),*> DoubleEndedIterator for $name<'a, $($param),*> {
            #[inline]
            fn next_back(&mut self) -> Option<$item> {
                self.inner.next_back().map(|$e| $map)
            }
        }

        impl<'a, $($param),*> ExactSizeIterator for $name<'a, $($param),*> {}

        impl<'a, $($param),*> FusedIterator for $name<'a, $($param),*> {}

        impl<'a, $($param),*> Clone for $name<'a, $($param),*> {
            #[inline]
            fn clone(&self) -> Self {
                $name { inner: self.inner.clone() }
            }
        }
    };
}

/// An iterator over the entries of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap), as `(&key, &value)` pairs.
///
/// # Example
///
/// ```
/// static M: zelk::Map<char, u32> = zelk::Map { key: 0, disps: &[(0, 0)], entries: &[('a', 1)] };
/// let mut it: zelk::Iter<'_, char, u32> = M.iter();
/// assert_eq!(it.next(), Some((&'a', &1)));
/// assert_eq!(it.next(), None);
/// ```
pub struct Iter<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Iter<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Iter { inner: entries.iter() }
    }
}

slice_iterator!(Iter<K, V>, (&'a K, &'a V), |e| (&e.0, &e.1));

impl<K: fmt::Debug, V: fmt::Debug> fmt::Debug for Iter<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the keys of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap).
///
/// # Example
///
/// ```
/// static M: zelk::Map<char, u32> = zelk::Map { key: 0, disps: &[(0, 0)], entries: &[('a', 1)] };
/// let keys: zelk::Keys<'_, char, u32> = M.keys();
/// assert_eq!(keys.collect::<Vec<_>>(), [&'a']);
/// ```
pub struct Keys<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Keys<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Keys { inner: entries.iter() }
    }
}

slice_iterator!(Keys<K, V>, &'a K, |e| &e.0);

impl<K: fmt::Debug, V> fmt::Debug for Keys<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the values of a [`Map`](crate::Map) or an
/// [`OrderedMap`](crate::OrderedMap).
///
/// # Example
///
/// ```
/// static M: zelk::Map<char, u32> = zelk::Map { key: 0, disps: &[(0, 0)], entries: &[('a', 1)] };
/// let values: zelk::Values<'_, char, u32> = M.values();
/// assert_eq!(values.collect::<Vec<_>>(), [&1]);
/// ```
pub struct Values<'a, K, V> {
    inner: slice::Iter<'a, (K, V)>,
}

impl<'a, K, V> Values<'a, K, V> {
    #[inline]
    pub(crate) fn new(entries: &'a [(K, V)]) -> Self {
        Values { inner: entries.iter() }
    }
}

slice_iterator!(Values<K, V>, &'a V, |e| &e.1);

impl<K, V: fmt::Debug> fmt::Debug for Values<'_, K, V> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}

/// An iterator over the elements of a [`Set`](crate::Set) or an
/// [`OrderedSet`](crate::OrderedSet).
///
/// # Example
///
/// ```
/// static S: zelk::Set<u8> = zelk::Set {
///     map: zelk::Map { key: 0, disps: &[(0, 0)], entries: &[(7, ())] },
/// };
/// let items: zelk::SetIter<'_, u8> = S.iter();
/// assert_eq!(items.collect::<Vec<_>>(), [&7]);
/// ```
pub struct SetIter<'a, T> {
    inner: slice::Iter<'a, (T, ())>,
}

impl<'a, T> SetIter<'a, T> {
    #[inline]
    pub(crate) fn new(entries: &'a [(T, ())]) -> Self {
        SetIter { inner: entries.iter() }
    }
}

slice_iterator!(SetIter<T>, &'a T, |e| &e.0);

impl<T: fmt::Debug> fmt::Debug for SetIter<'_, T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.debug_list().entries(self.clone()).finish()
    }
}
