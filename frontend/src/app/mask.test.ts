import { describe, expect, it } from 'vitest';
import { maskSecrets } from './mask';

describe('secret masking', () => {
  it.each([
    ['{"apiKey": "sk-abcdefghijklmnop"}', '{"apiKey": "sk-abcde***"}'],
    ['{"api_key":"1234567890abc"}', '{"api_key":"12345678***"}'],
    ['password=hunter2hunter2 next', 'password=hunter2h*** next'],
    ['Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.payload', 'Authorization: Bearer eyJhbGci***'],
    ['key sk-proj-0123456789abcdef in text', 'key sk-proj-*** in text'],
    ['{"token": "short"}', '{"token": "short"}'],
    ['nothing secret here', 'nothing secret here'],
  ])('masks %s', (input, expected) => {
    expect(maskSecrets(input)).toBe(expected);
  });
});
