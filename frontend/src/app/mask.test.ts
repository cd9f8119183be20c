import { describe, expect, it } from 'vitest';
import { maskSecrets } from './mask';

// Each case would leak a secret into an exported diagnostics file if the masker missed it.
describe('secret masking', () => {
  it.each([
    ['{"apiKey": "sk-abcdefghijklmnop"}', '{"apiKey":***"}'],
    ['{"api_key":"1234567890abc"}', '{"api_key"***"}'],
    ['password=hunter2hunter2 next', 'password*** next'],
    ['PASSWORD: "s3cr3t-pass"', 'PASSWORD***"'],
    ['Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.payload', 'Authorization: Bearer e***'],
    ['key sk-proj-0123456789abcdef in text', 'key sk-proj-*** in text'],
    ['SessionToken=abcdef123456', 'SessionT***'],
    ['access-token: zzzzzzzzzz', 'access-t***'],
    ['password=short', 'password=short'],
    ['nothing secret here, a well-known fact', 'nothing secret here, a well-known fact'],
  ])('masks %s', (input, expected) => {
    expect(maskSecrets(input)).toBe(expected);
  });
});
